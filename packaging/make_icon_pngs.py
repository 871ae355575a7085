#!/usr/bin/env python3
"""Writes the program's icon as PNGs for the desktop's icon theme, one per size, from the same
pixels as the .ico: larger sizes repeat each pixel, so the tile stays as crisp as the original."""
import importlib.util
import pathlib
import struct
import sys
import zlib

SIZES = (32, 48, 64, 128, 256)
ICON_TOOL = pathlib.Path(__file__).resolve().parent.parent / "tools" / "make_icon.py"


def LoadIconTool():
    if not ICON_TOOL.is_file():
        sys.exit(f"make_icon_pngs.py: the icon's drawing, {ICON_TOOL}, is missing")
    sys.dont_write_bytecode = True
    Found = importlib.util.spec_from_file_location("make_icon", ICON_TOOL)
    Module = importlib.util.module_from_spec(Found)
    Found.loader.exec_module(Module)
    return Module


def Scale(Pixels, Size):
    Source = len(Pixels)
    return [[Pixels[Y * Source // Size][X * Source // Size] for X in range(Size)] for Y in range(Size)]


def EncodePng(Pixels, Palette):
    Size = len(Pixels)
    Raw = bytearray()
    for Row in Pixels:
        Raw.append(0)
        for Index in Row:
            Raw += bytes((0, 0, 0, 0)) if Index is None else bytes(Palette[Index] + (255,))

    def Chunk(Kind, Data):
        return struct.pack(">I", len(Data)) + Kind + Data + struct.pack(">I", zlib.crc32(Kind + Data))

    Header = struct.pack(">IIBBBBB", Size, Size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + Chunk(b"IHDR", Header) + Chunk(b"IDAT", zlib.compress(bytes(Raw), 9)) +
            Chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icon_pngs.py OUTDIR   (writes letterboard-SIZE.png for sizes " +
                 ", ".join(map(str, SIZES)) + ")")
    OutDir = pathlib.Path(sys.argv[1])
    if not OutDir.is_dir():
        sys.exit(f"make_icon_pngs.py: {OutDir} is not a directory")
    Tool = LoadIconTool()
    Pixels = Tool.Draw()
    for Size in SIZES:
        (OutDir / f"letterboard-{Size}.png").write_bytes(EncodePng(Scale(Pixels, Size), Tool.PALETTE))


if __name__ == "__main__":
    main()
