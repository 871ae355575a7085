#!/usr/bin/env python3
"""Draws the program's icon, a lettered board tile, as a 32x32 16-colour .ico file."""
import struct
import sys

SIZE = 32

# The classic 16-colour palette, in its usual order, as (red, green, blue).
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, NAVY, GREY, SILVER, BLUE, AQUA, WHITE = 0, 4, 8, 7, 12, 14, 15

TILE_LEFT, TILE_TOP, TILE_RIGHT, TILE_BOTTOM, TILE_RADIUS = 1, 1, 30, 30, 5
BORDER, HIGHLIGHT, LOWLIGHT, FACE = NAVY, AQUA, NAVY, BLUE
LETTER, LETTER_SHADOW = WHITE, NAVY

# A bold capital Be.
LETTER_ROWS = [
    "###############",
    "###############",
    "###############",
    "####.........##",
    "####...........",
    "####...........",
    "####...........",
    "###########....",
    "#############..",
    "##############.",
    "####......#####",
    "####.......####",
    "####.......####",
    "####.......####",
    "####......#####",
    "##############.",
    "#############..",
    "###########....",
]
LETTER_LEFT, LETTER_TOP = 8, 7


def InsideTile(X, Y):
    if not (TILE_LEFT <= X <= TILE_RIGHT and TILE_TOP <= Y <= TILE_BOTTOM):
        return False
    # Distance to the centre of the nearest corner's rounding, when the pixel lies in a corner square.
    CornerX = min(max(X, TILE_LEFT + TILE_RADIUS), TILE_RIGHT - TILE_RADIUS)
    CornerY = min(max(Y, TILE_TOP + TILE_RADIUS), TILE_BOTTOM - TILE_RADIUS)
    return (X - CornerX) ** 2 + (Y - CornerY) ** 2 <= (TILE_RADIUS + 0.5) ** 2


def Draw():
    """Returns the picture as rows top-down of palette indices, None for transparent."""
    Pixels = [[None] * SIZE for _ in range(SIZE)]
    for Y in range(SIZE):
        for X in range(SIZE):
            if not InsideTile(X, Y):
                continue
            if not all(InsideTile(X + DX, Y + DY) for DX, DY in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                Pixels[Y][X] = BORDER
            elif not InsideTile(X - 2, Y) or not InsideTile(X, Y - 2):
                Pixels[Y][X] = HIGHLIGHT
            elif not InsideTile(X + 2, Y) or not InsideTile(X, Y + 2):
                Pixels[Y][X] = LOWLIGHT
            else:
                Pixels[Y][X] = FACE
    for Colour, Offset in ((LETTER_SHADOW, 1), (LETTER, 0)):
        for RowIndex, Row in enumerate(LETTER_ROWS):
            for ColumnIndex, Cell in enumerate(Row):
                if Cell == "#":
                    Pixels[LETTER_TOP + RowIndex + Offset][LETTER_LEFT + ColumnIndex + Offset] = Colour
    return Pixels


def Encode(Pixels):
    XorData = bytearray()
    AndData = bytearray()
    for Row in reversed(Pixels):
        for X in range(0, SIZE, 2):
            Left, Right = (Row[X] or 0), (Row[X + 1] or 0)
            XorData.append(Left << 4 | Right)
        for X in range(0, SIZE, 8):
            Bits = 0
            for Bit in range(8):
                if Row[X + Bit] is None:
                    Bits |= 0x80 >> Bit
            AndData.append(Bits)
    Palette = b"".join(bytes((B, G, R, 0)) for R, G, B in PALETTE)
    Header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, len(XorData) + len(AndData), 0, 0, 16, 0)
    Image = Header + Palette + bytes(XorData) + bytes(AndData)
    Directory = struct.pack("<HHH", 0, 1, 1)
    Entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(Image), 6 + 16)
    return Directory + Entry + Image


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icon.py OUT.ico")
    with open(sys.argv[1], "wb") as Out:
        Out.write(Encode(Draw()))


if __name__ == "__main__":
    main()
