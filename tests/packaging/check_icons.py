#!/usr/bin/env python3
"""Checks that every installed theme icon is the program's .ico picture, pixel for pixel, at its
size: each size must be the .ico's pixels repeated nearest-neighbour, transparency included."""
import pathlib
import struct
import sys
import zlib


def ReadIco(Path):
    """Returns rows top-down of (r, g, b, a) from a single-image, paletted .ico."""
    Data = Path.read_bytes()
    Reserved, Kind, Count = struct.unpack_from("<HHH", Data, 0)
    if (Reserved, Kind, Count) != (0, 1, 1):
        raise ValueError(f"{Path}: expected an icon file with one image")
    Offset = struct.unpack_from("<I", Data, 6 + 12)[0]
    HeaderSize, Width, DoubleHeight, _, Bits = struct.unpack_from("<IiiHH", Data, Offset)
    Colours = struct.unpack_from("<I", Data, Offset + 32)[0] or 1 << Bits
    Height = DoubleHeight // 2
    Palette = [tuple(Data[Offset + HeaderSize + 4 * I + J] for J in (2, 1, 0)) for I in range(Colours)]
    XorStart = Offset + HeaderSize + 4 * Colours
    XorStride = (Width * Bits + 31) // 32 * 4
    AndStart = XorStart + XorStride * Height
    AndStride = (Width + 31) // 32 * 4
    Rows = []
    for Y in range(Height - 1, -1, -1):
        Row = []
        for X in range(Width):
            Bit = X * Bits
            Byte = Data[XorStart + Y * XorStride + Bit // 8]
            Index = (Byte >> (8 - Bits - Bit % 8)) & ((1 << Bits) - 1)
            Transparent = Data[AndStart + Y * AndStride + X // 8] & (0x80 >> X % 8)
            Row.append((0, 0, 0, 0) if Transparent else Palette[Index] + (255,))
        Rows.append(Row)
    return Rows


def ReadPng(Path):
    """Returns rows top-down of (r, g, b, a) from an 8-bit RGBA PNG, the only kind the theme icons are."""
    Data = Path.read_bytes()
    if Data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{Path}: not a PNG file")
    Position, Header, Compressed = 8, None, b""
    while Position < len(Data):
        Length, Kind = struct.unpack_from(">I4s", Data, Position)
        Body = Data[Position + 8:Position + 8 + Length]
        if zlib.crc32(Kind + Body) != struct.unpack_from(">I", Data, Position + 8 + Length)[0]:
            raise ValueError(f"{Path}: bad checksum in its {Kind.decode()} chunk")
        if Kind == b"IHDR":
            Header = struct.unpack(">IIBBBBB", Body)
        elif Kind == b"IDAT":
            Compressed += Body
        Position += 12 + Length
    Width, Height, Depth, ColourType, _, _, Interlace = Header
    if (Depth, ColourType, Interlace) != (8, 6, 0):
        raise ValueError(f"{Path}: expected 8-bit RGBA without interlacing, found depth {Depth}, "
                         f"colour type {ColourType}, interlace {Interlace}")
    Raw = zlib.decompress(Compressed)
    Stride = Width * 4
    Previous = bytearray(Stride)
    Rows = []
    for Y in range(Height):
        Filter = Raw[Y * (Stride + 1)]
        Line = bytearray(Raw[Y * (Stride + 1) + 1:(Y + 1) * (Stride + 1)])
        for I in range(Stride):
            Left = Line[I - 4] if I >= 4 else 0
            Up = Previous[I]
            UpLeft = Previous[I - 4] if I >= 4 else 0
            if Filter == 1:
                Line[I] = (Line[I] + Left) & 255
            elif Filter == 2:
                Line[I] = (Line[I] + Up) & 255
            elif Filter == 3:
                Line[I] = (Line[I] + (Left + Up) // 2) & 255
            elif Filter == 4:
                Guess = Left + Up - UpLeft
                Nearest = min((abs(Guess - Left), 0, Left), (abs(Guess - Up), 1, Up),
                              (abs(Guess - UpLeft), 2, UpLeft))[2]
                Line[I] = (Line[I] + Nearest) & 255
            elif Filter != 0:
                raise ValueError(f"{Path}: unknown filter {Filter} on row {Y}")
        Rows.append([tuple(Line[X * 4:X * 4 + 4]) for X in range(Width)])
        Previous = Line
    return Rows


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: check_icons.py ICON.ico HICOLOR_DIR SIZE...")
    try:
        Original = ReadIco(pathlib.Path(sys.argv[1]))
    except (OSError, ValueError, struct.error) as Error:
        sys.exit(f"cannot read the program's icon: {Error}")
    Source = len(Original)
    Faults = []
    for Size in map(int, sys.argv[3:]):
        Path = pathlib.Path(sys.argv[2]) / f"{Size}x{Size}" / "apps" / "letterboard.png"
        try:
            Pixels = ReadPng(Path)
        except (OSError, ValueError, struct.error, zlib.error) as Error:
            Faults.append(f"{Path}: {Error}")
            continue
        if (len(Pixels), len(Pixels[0])) != (Size, Size):
            Faults.append(f"{Path}: {len(Pixels[0])}x{len(Pixels)} pixels, expected {Size}x{Size}")
            continue
        Wrong = [(X, Y) for Y in range(Size) for X in range(Size)
                 if Pixels[Y][X] != Original[Y * Source // Size][X * Source // Size]]
        if Wrong:
            Faults.append(f"{Path}: {len(Wrong)} pixels differ from the .ico's picture, first at {Wrong[0]}")
    if Faults:
        sys.exit("\n".join(Faults))


if __name__ == "__main__":
    main()
