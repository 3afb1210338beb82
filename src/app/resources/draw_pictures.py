#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the program's pictures from the pixel maps below.

Regenerate (standard library only, no packages needed):

    python3 src/app/resources/draw_pictures.py

Outputs, next to this script:
    icons.png       640 x 16: the 40 pictures of the outline (see ICONS)
    buttons.png      80 x 16: the five toolbar button faces (see BUTTONS)
    jotterwick.png   64 x 64: the program icon (PROGRAM_ICON drawn at 32 x 32, doubled)

Every map is a list of equal-length strings, one character per pixel, taken
from PALETTE: the 16 standard colours plus '.' for transparent. Pictures 21 to
39 of the strip are not drawn by hand: they are greyed copies of 2 to 20.
"""

import struct
import sys
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent

# The standard 16-colour palette; '.' is fully transparent.
PALETTE = {
    ".": None,
    "K": (0x00, 0x00, 0x00),  # black
    "r": (0x80, 0x00, 0x00),  # dark red
    "g": (0x00, 0x80, 0x00),  # dark green
    "o": (0x80, 0x80, 0x00),  # olive
    "n": (0x00, 0x00, 0x80),  # navy
    "p": (0x80, 0x00, 0x80),  # purple
    "t": (0x00, 0x80, 0x80),  # teal
    "s": (0xC0, 0xC0, 0xC0),  # silver
    "d": (0x80, 0x80, 0x80),  # grey
    "R": (0xFF, 0x00, 0x00),  # red
    "G": (0x00, 0xFF, 0x00),  # green
    "Y": (0xFF, 0xFF, 0x00),  # yellow
    "B": (0x00, 0x00, 0xFF),  # blue
    "M": (0xFF, 0x00, 0xFF),  # magenta
    "C": (0x00, 0xFF, 0xFF),  # cyan
    "W": (0xFF, 0xFF, 0xFF),  # white
}

# The outline's pictures by strip index. 2 to 20 are the note icons.
ICONS = {
    0: ("document: notepad with purple lines and a red tick", [
        "................",
        "...K.K.K.K.K....",
        ".KKdKdKdKdKdK...",
        ".KWdWdWdWdWdKd..",
        ".KWWWWWWWWWWKd..",
        ".KWppppppppWKd..",
        ".KWWWWWWWWWWKd..",
        ".KWppppppppWKdRR",
        ".KWWWWWWWWWWKRR.",
        ".KWppppppppWRR..",
        ".KWWRRWWWWWRRd..",
        ".KWppRRpppRRKd..",
        ".KWWWWRRWRRWKd..",
        ".KWppppRRRpWKd..",
        ".KWWWWWWWWWWKd..",
        ".KKKKKKKKKKKKd..",
    ]),
    1: ("a blue box joined to two cyan boxes, like a small tree", [
        "................",
        ".KKKKKK.........",
        ".KBBBBK.........",
        ".KBBBBK.........",
        ".KKKKKK.........",
        "...K............",
        "...K....KKKKKK..",
        "...K....KCCCCK..",
        "...KKKKKKCCCCK..",
        "...K....KKKKKK..",
        "...K............",
        "...K....KKKKKK..",
        "...K....KCCCCK..",
        "...KKKKKKCCCCK..",
        "........KKKKKK..",
        "................",
    ]),
    2: ("General: a small card with a few dark red lines", [
        "................",
        "................",
        ".KKKKKKKKKKKKK..",
        ".KWWWWWWWWWWWKd.",
        ".KWrrrrrrrrrWKd.",
        ".KWWWWWWWWWWWKd.",
        ".KWrrrrrrrWWWKd.",
        ".KWWWWWWWWWWWKd.",
        ".KWrrrrrrrrWWKd.",
        ".KWWWWWWWWWWWKd.",
        ".KWrrrrrWWWWWKd.",
        ".KWWWWWWWWWWWKd.",
        ".KKKKKKKKKKKKKd.",
        "..dddddddddddd..",
        "................",
        "................",
    ]),
    3: ("Music: a compact disc", [
        ".....dddddd.....",
        "...ddssssssdd...",
        "..dsWWCssssssd..",
        ".dsMWWCsssssssd.",
        ".dssMWWCssssssd.",
        "dssssMWCsssssssd",
        "dsssssWddssssssd",
        "dsssssd..dsssssd",
        "dsssssd..dsssssd",
        "dssssssddWsssssd",
        "dsssssssYWMssssd",
        ".dssssssYWWMssd.",
        ".dsssssssYWWMsd.",
        "..dssssssYWWsd..",
        "...ddssssssdd...",
        ".....dddddd.....",
    ]),
    4: ("Wine, Beer: a green bottle", [
        "......KKKK......",
        "......KrrK......",
        "......KrrK......",
        "......KgGK......",
        "......KgGK......",
        ".....KggGgK.....",
        "....KgGggggK....",
        "....KgGggggK....",
        "....KgGggggK....",
        "....KWWWWWWK....",
        "....KWrrrrWK....",
        "....KWWWWWWK....",
        "....KgGggggK....",
        "....KgGggggK....",
        "....KggggggK....",
        "....KKKKKKKK....",
    ]),
    5: ("Books: a box of books with white page edges", [
        "................",
        "...KKKKKKKKKK...",
        "...KggggggggK...",
        "...KgWWWWWWWK...",
        "...KgsssssssK...",
        "...KggggggggK...",
        ".KKKKKKKKKKKKK..",
        ".KrrrrrrrrrrrK..",
        ".KrWWWWWWWWWWK..",
        ".KrssssssssssK..",
        ".KrrrrrrrrrrrK..",
        "..KKKKKKKKKKKKK.",
        "..KBBBBBBBBBBBK.",
        "..KBWWWWWWWWWWK.",
        "..KBBBBBBBBBBBK.",
        "..KKKKKKKKKKKKK.",
    ]),
    6: ("Web related: three letters W, blue, red and black, stepping down", [
        "................",
        "BB...BB.........",
        "BB.B.BB.........",
        "BBBBBBB.........",
        ".BB.BB..........",
        "................",
        "....RR...RR.....",
        "....RR.R.RR.....",
        "....RRRRRRR.....",
        ".....RR.RR......",
        "................",
        ".........KK...KK",
        ".........KK.K.KK",
        ".........KKKKKKK",
        "..........KK.KK.",
        "................",
    ]),
    7: ("Things to do: a sheet with a red tick", [
        ".KKKKKKKKK......",
        ".KWWWWWWWKK.....",
        ".KWssssssKWK....",
        ".KWWWWWWWKKKK...",
        ".KWssssssssWK...",
        ".KWWWWWWWWWWKRR.",
        ".KWssssssssWRR..",
        ".KWWWWWWWWWRR...",
        ".KWsssssssRRK...",
        ".KWRRWWWWRRWK...",
        ".KWWRRWWRRWWK...",
        ".KWWWRRRRWWWK...",
        ".KWWWWRRWWWWK...",
        ".KWWWWWWWWWWK...",
        ".KWWWWWWWWWWK...",
        ".KKKKKKKKKKKK...",
    ]),
    8: ("Video: a grey video cassette", [
        "................",
        "................",
        "KKKKKKKKKKKKKKKK",
        "KddddddddddddddK",
        "KdWWWWWWWWWWWWdK",
        "KdWrrrrrrrrrrWdK",
        "KdWWWWWWWWWWWWdK",
        "KddKKKKKKKKKKddK",
        "KddKWWWssWWWKddK",
        "KddKWKWssWKWKddK",
        "KddKWWWssWWWKddK",
        "KddKKKKKKKKKKddK",
        "KddddddddddddddK",
        "KKKKKKKKKKKKKKKK",
        "................",
        "................",
    ]),
    9: ("Calendar, Dates: a calendar sheet with a grid and one red day", [
        "....K.....K.....",
        ".KKKdKKKKKdKKK..",
        ".KBBBBBBBBBBBKd.",
        ".KBBBBBBBBBBBKd.",
        ".KWWsWWsWWsWWKd.",
        ".KWWsWWsWWsWWKd.",
        ".KsssssssssssKd.",
        ".KWWsWWsRRsWWKd.",
        ".KWWsWWsRRsWWKd.",
        ".KsssssssssssKd.",
        ".KWWsWWsWWsWWKd.",
        ".KWWsWWsWWsWWKd.",
        ".KsssssssssssKd.",
        ".KWWsWWsWWsWWKd.",
        ".KKKKKKKKKKKKKd.",
        "..dddddddddddd..",
    ]),
    10: ("Contacts, People: a blue card with lines, like an address card", [
        "................",
        "................",
        ".KKKKKKKKKKKKKK.",
        ".KBBBBBBBBBBBBK.",
        ".KBWnnWBWWWWWBK.",
        ".KBWnnWBBBBBBBK.",
        ".KBnnnnBWWWWBBK.",
        ".KBnnnnBBBBBBBK.",
        ".KBBBBBBBBBBBBK.",
        ".KBWWWWWWWWWWBK.",
        ".KBBBBBBBBBBBBK.",
        ".KBWWWWWWWBBBBK.",
        ".KBBBBBBBBBBBBK.",
        ".KKKKKKKKKKKKKK.",
        "................",
        "................",
    ]),
    11: ("Lists: a tall grey list on a stand", [
        "....KKKKKKKK....",
        "....KssssssK....",
        "....KsKdddsK....",
        "....KssssssK....",
        "....KsKdddsK....",
        "....KssssssK....",
        "....KsKddssK....",
        "....KssssssK....",
        "....KsKdddsK....",
        "....KssssssK....",
        "....KsKddssK....",
        "....KssssssK....",
        "....KKKKKKKK....",
        ".......KK.......",
        ".......KK.......",
        ".....KKKKKK.....",
    ]),
    12: ("Travel: a dark red suitcase", [
        "................",
        "................",
        "......KKKK......",
        ".....KK..KK.....",
        ".....K....K.....",
        ".KKKKKKKKKKKKKK.",
        ".KRRRYRRRRYRRrK.",
        ".KRrrorrrrorrrK.",
        ".KRrrorrrrorrrK.",
        ".KRrrorrrrorrrK.",
        ".KRrrorrrrorrrK.",
        ".KRrrorrrrorrrK.",
        ".KRrrorrrrorrrK.",
        ".KrrrorrrrorrrK.",
        ".KKKKKKKKKKKKKK.",
        "................",
    ]),
    13: ("Shares: a rising red line chart on two axes", [
        ".K..............",
        ".K..............",
        ".K............R.",
        ".K...........RR.",
        ".K..........RR..",
        ".K..........R...",
        ".K.........RR...",
        ".K.........R....",
        ".K........RR....",
        ".K....RR..R.....",
        ".K...RRRRRR.....",
        ".K..RR..RR......",
        ".K.RR...........",
        ".KRR............",
        ".KKKKKKKKKKKKKKK",
        "................",
    ]),
    14: ("Personal Bests: a black trophy cup", [
        "................",
        "...KKKKKKKKKK...",
        ".KKKdKKKKKKKKKK.",
        ".K.KdKKKKKKKK.K.",
        ".K.KdKKKKKKKK.K.",
        "..KKKdKKKKKKKK..",
        ".....KdKKKK.....",
        "......KdKK......",
        ".......KK.......",
        ".......KK.......",
        "......KKKK......",
        "....KKKKKKKK....",
        "....KssssssK....",
        "....KKKKKKKK....",
        "................",
        "................",
    ]),
    15: ("Diet, Health: a red cross", [
        "................",
        ".....rrrrrr.....",
        ".....rRRRRr.....",
        ".....rRRRRr.....",
        ".....rRRRRr.....",
        ".rrrrrRRRRrrrrr.",
        ".rRRRRRRRRRRRRr.",
        ".rRRRRRRRRRRRRr.",
        ".rRRRRRRRRRRRRr.",
        ".rRRRRRRRRRRRRr.",
        ".rrrrrRRRRrrrrr.",
        ".....rRRRRr.....",
        ".....rRRRRr.....",
        ".....rRRRRr.....",
        ".....rrrrrr.....",
        "................",
    ]),
    16: ("Business: three upright bars, black, red and purple", [
        "................",
        "......KKKK......",
        "......KRRK......",
        "......KRRK......",
        ".KKKK.KRRK......",
        ".KdKK.KRRK......",
        ".KdKK.KRRK......",
        ".KdKK.KRRK.KKKK.",
        ".KdKK.KRRK.KppK.",
        ".KdKK.KRRK.KppK.",
        ".KdKK.KRRK.KppK.",
        ".KdKK.KRRK.KppK.",
        ".KdKK.KRRK.KppK.",
        ".KdKK.KRRK.KppK.",
        "KKKKKKKKKKKKKKKK",
        "................",
    ]),
    17: ("Entertainment: a purple stage with curtains above a row of seats", [
        "pppppppppppppppp",
        "ppMppMppppMppMpp",
        "pMppMpnnnnpMppMp",
        "pMppMpnnnnpMppMp",
        "pMppMnnnnnnMppMp",
        "pMpMnnnnnnnnMpMp",
        "pMpnnnnnnnnnnpMp",
        "pMpMnnnnnnnnMpMp",
        "pMppMnnnnnnMppMp",
        "pMppMpnnnnpMppMp",
        "oooooooooooooooo",
        "KKKKKKKKKKKKKKKK",
        "................",
        ".RR.RR.RR.RR.RR.",
        ".rr.rr.rr.rr.rr.",
        ".rr.rr.rr.rr.rr.",
    ]),
    18: ("Sport: a dark blue football", [
        ".....KKKKKK.....",
        "...KKnnWWnnKK...",
        "..KnBnnWWnnnnK..",
        ".KnBBnnWWnnnnnK.",
        ".KnBnnnWWnnnnnK.",
        "KnnnnnWnnWnnnnnK",
        "KnnnnWnnnnWnnnnK",
        "KWWWWnnnnnnWWWWK",
        "KnnnWnnnnnnWnnnK",
        "KnnnnWnnnnWnnnnK",
        "KnnnnWWWWWWnnnnK",
        ".KnnWnnnnnnWnnK.",
        ".KnWnnnnnnnnWnK.",
        "..KnnnnnnnnnnK..",
        "...KKnnnnnnKK...",
        ".....KKKKKK.....",
    ]),
    19: ("Ideas: a yellow light bulb with rays", [
        ".......oo.......",
        "..o..........o..",
        "...o..KKKK..o...",
        "....KKYYYYKK....",
        "...KYWWYYYYYK...",
        "oo.KYWYYYYYYK.oo",
        "...KYYYYYYYYK...",
        "...KYYYYYYYYK...",
        "....KYYYYYYK....",
        ".....KYYYYK.....",
        ".....KKKKKK.....",
        ".....KssssK.....",
        ".....KddddK.....",
        ".....KssssK.....",
        "......KKKK......",
        ".......KK.......",
    ]),
    20: ("Information: a blue letter i", [
        "................",
        ".......BB.......",
        "......BBBB......",
        "......BBBB......",
        ".......BB.......",
        "................",
        "....BBBBBn......",
        "......BBBn......",
        "......BBBn......",
        "......BBBn......",
        "......BBBn......",
        "......BBBn......",
        "......BBBn......",
        "....BBBBBBBn....",
        "....nnnnnnnn....",
        "................",
    ]),
}

# Toolbar button faces, in toolbar order.
BUTTONS = [
    ("pop-up menu: a small menu with a down arrow", [
        "................",
        "KKKKKKKKK.......",
        "KWWWWWWWKd......",
        "KWKKKKWWKd......",
        "KWWWWWWWKd......",
        "KnnnnnnnKd......",
        "KnWWWWnnKd.KKKKK",
        "KnnnnnnnKd..KKK.",
        "KWWWWWWWKd...K..",
        "KWKKKWWWKd......",
        "KWWWWWWWKd......",
        "KKKKKKKKKd......",
        ".ddddddddd......",
        "................",
        "................",
        "................",
    ]),
    ("Insert Note: a card with a green plus", [
        "..ggg...........",
        "..gGg...........",
        "gggGggg.........",
        "gGGGGGgKKKKKKKK.",
        "gggGgggWWWWWWWKd",
        "..gGgWWWWWWWWWKd",
        "..gggWWWWWWWWWKd",
        "....KWrrrrrrrWKd",
        "....KWWWWWWWWWKd",
        "....KWrrrrrrrWKd",
        "....KWWWWWWWWWKd",
        "....KWrrrrrWWWKd",
        "....KWWWWWWWWWKd",
        "....KWrrrrrrWWKd",
        "....KKKKKKKKKKKd",
        ".....ddddddddddd",
    ]),
    ("Insert Sub-Note: an arrow from a note down into an indented card", [
        "KKKKKKKKK.......",
        "KWWWWWWWK.......",
        "KWrrrrrWK.......",
        "KWWWWWWWK.......",
        "KKKKKKKKK.......",
        "..B.............",
        "..B.............",
        "..B....KKKKKKKK.",
        "..B....KWWWWWWKd",
        "..B..B.KWrrrrWKd",
        "..BBBBBKWWWWWWKd",
        ".....B.KWrrrWWKd",
        ".......KWWWWWWKd",
        ".......KWrrrrWKd",
        ".......KKKKKKKKd",
        "........dddddddd",
    ]),
    ("Find next: a magnifying glass with an arrow", [
        "..KKKKK.........",
        ".KWWCCCK........",
        "KWWCCCCCK.......",
        "KWCCCCCCK.......",
        "KCCCCCCCK.......",
        "KCCCCCCCK.......",
        "KCCCCCCCK.......",
        ".KCCCCCKK.......",
        "..KKKKKKoo......",
        ".......ooo......",
        "........ooo.....",
        ".........ooo....",
        ".....B....oo....",
        ".....BB.........",
        "BBBBBBBB........",
        ".....BB.........",
    ]),
    ("Replace next: A turned into B along an arrow", [
        ".KKKK...........",
        "KK..KK..........",
        "KK..KK.BBBBB....",
        "KKKKKK.....B....",
        "KK..KK.....B....",
        "KK..KK...BBBBB..",
        "KK..KK....BBB...",
        "...........B....",
        "................",
        ".........RRRRR..",
        ".........RR..RR.",
        ".........RR..RR.",
        ".........RRRRR..",
        ".........RR..RR.",
        ".........RR..RR.",
        ".........RRRRR..",
    ]),
]

# The program icon, drawn at 32 x 32: the same notepad as picture 0.
PROGRAM_ICON = [
    "................................",
    "......KK.KK.KK.KK.KK.KK.........",
    ".....KssKssKssKssKssKssK........",
    ".....KsdKsdKsdKsdKsdKsdK........",
    "...KKKsdKsdKsdKsdKsdKsdKK.......",
    "...KWKsdKsdKsdKsdKsdKsdKK.......",
    "...KWWKKWKKWKKWKKWKKWKKWKd......",
    "...KWWWWWWWWWWWWWWWWWWWWKd......",
    "...KWWWWWWWWWWWWWWWWWWWWKd......",
    "...KWWWWWWWWWWWWWWWWWWWWKd.rRRRr",
    "...KWWWWWWWWWWWWWWWWWWWWKdrRRRr.",
    "...KWWppppppppppppppppWWKrRRRr..",
    "...KWWWWWWWWWWWWWWWWWWWWrRRRr...",
    "...KWWWWWWWWWWWWWWWWWWWrRRRr....",
    "...KWWpppppppppppppppprRRRr.....",
    "...KWWWWWWWWWWWWWWWWWrRRRr......",
    "...KWWWWWWWWWWWWWWWWrRRRrd......",
    "...KWWppppppppppppprRRRrKd......",
    "...KWWWrRRRrWWWWWWrRRRrWKd......",
    "...KWWWWrRRRrWWWWrRRRrWWKd......",
    "...KWWppprRRRrpprRRRrpWWKd......",
    "...KWWWWWWrRRRrrRRRrWWWWKd......",
    "...KWWWWWWWrRRRRRRrWWWWWKd......",
    "...KWWpppppprRRRRrppppWWKd......",
    "...KWWWWWWWWrRRRrWWWWWWWKd......",
    "...KWWWWWWWWWWWWWWWWWWWWKd......",
    "...KWWppppppppppppppppWWKd......",
    "...KWWWWWWWWWWWWWWWWWWWWKd......",
    "...KWWWWWWWWWWWWWWWWWWWWKd......",
    "...KWWWWWWWWWWWWWWWWWWWWKd......",
    "...KKKKKKKKKKKKKKKKKKKKKKd......",
    ".....ddddddddddddddddddddd......",
]


def parse(grid, width, height, what):
    """Turns a pixel map into rows of RGBA tuples, refusing maps of the wrong size."""
    if len(grid) != height:
        sys.exit(f"{what}: {len(grid)} rows, expected {height}")
    rows = []
    for y, line in enumerate(grid):
        if len(line) != width:
            sys.exit(f"{what}: row {y} has {len(line)} pixels, expected {width}")
        row = []
        for x, ch in enumerate(line):
            if ch not in PALETTE:
                sys.exit(f"{what}: row {y} column {x}: unknown colour {ch!r}")
            rgb = PALETTE[ch]
            row.append((0, 0, 0, 0) if rgb is None else (*rgb, 255))
        rows.append(row)
    return rows


def greyed(rows):
    """A light grey copy, so a picture reads as disabled. Luminance goes through a square
    root before it is squeezed into the light half of the grey range, or black, navy,
    blue and dark red would all land on one grey and the pictures would lose their
    outlines. Transparent pixels stay transparent."""
    out = []
    for row in rows:
        new = []
        for r, g, b, a in row:
            if a == 0:
                new.append((0, 0, 0, 0))
                continue
            lum = 0.299 * r + 0.587 * g + 0.114 * b
            v = round(104 + 144 * (lum / 255) ** 0.5)
            new.append((v, v, v, a))
        out.append(new)
    return out


def side_by_side(pictures):
    return [sum((p[y] for p in pictures), []) for y in range(len(pictures[0]))]


def doubled(rows):
    out = []
    for row in rows:
        wide = [px for px in row for _ in range(2)]
        out.append(wide)
        out.append(list(wide))
    return out


def write_png(path, rows):
    """8-bit RGBA PNG with no ancillary chunks, so the bytes depend only on the pixels."""
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9))
           + chunk(b"IEND", b""))
    path.write_bytes(png)


def main():
    if sorted(ICONS) != list(range(21)):
        sys.exit("ICONS must hold pictures 0 to 20")
    drawn = [parse(ICONS[i][1], 16, 16, f"icon {i}") for i in range(21)]
    # The grey copy of note icon i sits 19 places after it: 2..20 give 21..39.
    strip = drawn + [greyed(drawn[i]) for i in range(2, 21)]
    write_png(HERE / "icons.png", side_by_side(strip))

    faces = [parse(grid, 16, 16, f"button {n}") for n, (_, grid) in enumerate(BUTTONS)]
    write_png(HERE / "buttons.png", side_by_side(faces))

    write_png(HERE / "jotterwick.png", doubled(parse(PROGRAM_ICON, 32, 32, "program icon")))


if __name__ == "__main__":
    main()
