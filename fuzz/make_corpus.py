#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the hand-made seeds for fuzz_reader into fuzz/corpus/. The files are committed; run this
again only to change the seeds. The corpus also holds files named by their SHA-1: inputs a long
fuzzing run found to reach new code, kept with `fuzz_reader -merge=1 fuzz/corpus RUN/corpus` so
every later run starts from there."""

import pathlib
import struct

CLASS_RECORD = b"\xff\xff" + struct.pack("<HH", 1, 9) + b"CTreeNode"
CLASS_REF = b"\x01\x80"


def count(n):
    return struct.pack("<H", n) if n < 0xFFFF else b"\xff\xff" + struct.pack("<I", n)


def wide(text):
    units = text.encode("utf-16-le", "surrogatepass")
    n = len(units) // 2
    if n < 0xFF:
        length = bytes([n])
    elif n < 0xFFFE:
        length = b"\xff" + struct.pack("<H", n)
    else:
        length = b"\xff\xff\xff" + struct.pack("<I", n)
    return b"\xff\xfe\xff" + length + units


def narrow(raw):
    """A single-byte string as stored: its length field, then the bytes as they are."""
    return bytes([len(raw)]) + raw


def field(value):
    # A str is written as the program writes it; bytes are a string field spelled out by hand.
    return wide(value) if isinstance(value, str) else value


def body(title, text, level, icon, reserved=0):
    return field(title) + field(text) + struct.pack("<IIi", level, icon, reserved)


def outline(*bodies, tags=None):
    tags = tags or [CLASS_RECORD] + [CLASS_REF] * (len(bodies) - 1)
    return count(len(bodies)) + b"".join(t + b for t, b in zip(tags, bodies))


SEEDS = {
    "empty": b"",
    "no_notes": b"\x00\x00",
    "worked_example": outline(body("Shopping", "Milk", 1, 3), body("Fruit", "", 2, 0)),
    # Single-byte strings: plain, and with code page 1252 bytes and a zero that ends the string.
    "single_byte_string": outline(body(narrow(b"ABC"), narrow(b""), 1, 0)),
    "single_byte_cp1252": outline(body(narrow(b"\x80\x9fA\x00B\xff"), narrow(b""), 1, 0)),
    # The length forms a short file can still reach: the WORD form and a small DWORD length.
    "long_title": outline(body("t" * 255, "x", 1, 0)),
    "dword_length": outline(
        body(b"\xff\xfe\xff\xff\xff\xff\x02\x00\x00\x00a\x00b\x00", narrow(b""), 1, 0)),
    # The big class tag (0x7FFF and a DWORD with bit 31) naming the class at index 1.
    "big_class_tag": outline(body("a", "", 1, 0), body("b", "", 2, 0),
                             tags=[CLASS_RECORD, b"\xff\x7f\x01\x00\x00\x80"]),
    # Values the program never makes but carries through: level 0, huge levels, a reserved value,
    # text outside the BMP and an unpaired surrogate.
    "odd_values": outline(body("zero", "", 0, 0xFFFFFFFF, -1),
                          body("deep", "\r\n\U0001F600 \ud800", 0xFFFFFFFF, 7, 0x7FFFFFFF),
                          body("", "caf\u00e9", 3, 2)),
    "big_count": b"\xff\xff\xff\xff\xff\xff" + bytes(14),
    "count_65535": count(0xFFFF),
    "wrong_class_case": outline(body("A", "", 1, 0)).replace(b"CTreeNode", b"ctreenode"),
    "trailing_bytes": outline(body("A", "B", 1, 0)) + b"\xff\xfe\xff\x01",
    # Hand-made bad files: each must be refused as a format error, and nothing else.
    # A count that no file of this size could hold, and a string length past the end.
    "bad_lying_count": count(0xFFFFFFFE) + CLASS_RECORD + body("A", "", 1, 0),
    "bad_lying_wide_length": outline(body(b"\xff\xfe\xff\xff\xff\xff\xfe\xff\xff\x7fA\x00",
                                          narrow(b""), 1, 0)),
    "bad_lying_narrow_length": outline(body(b"\xff\xff\xff\xfe\xff\xff\x7fAB",
                                            narrow(b""), 1, 0)),
    # Two wide-string markers in a row, which no writer makes.
    "bad_second_wide_marker": outline(body(b"\xff\xfe\xff\xff\xfe\xff\x01A\x00",
                                           narrow(b""), 1, 0)),
    # Tags that cannot introduce a note: the null tag, a back reference to an object, an index
    # not given out yet, a big tag without the class bit, a class name too long.
    "bad_null_tag": count(1) + b"\x00\x00" + body("A", "", 1, 0),
    "bad_object_reference": outline(body("a", "", 1, 0), body("b", "", 1, 0),
                                    tags=[CLASS_RECORD, b"\x02\x00"]),
    "bad_future_index": outline(body("a", "", 1, 0), body("b", "", 1, 0),
                                tags=[CLASS_RECORD, b"\x09\x80"]),
    "bad_big_tag_object": outline(body("a", "", 1, 0), body("b", "", 1, 0),
                                  tags=[CLASS_RECORD, b"\xff\x7f\x01\x00\x00\x00"]),
    "bad_long_class_name": count(1) + b"\xff\xff\x01\x00\x40\x00" + b"C" * 64,
    "bad_schema": outline(body("A", "", 1, 0)).replace(b"\x01\x00\x09\x00CTree",
                                                        b"\x02\x00\x09\x00CTree"),
    # Cut short inside the class record, inside a string, and inside the numbers.
    "bad_cut_class": outline(body("A", "B", 1, 0))[:7],
    "bad_cut_string": outline(body("Shopping", "Milk", 1, 0))[:24],
    "bad_cut_numbers": outline(body("A", "B", 1, 0))[:-3],
}


def main():
    corpus = pathlib.Path(__file__).resolve().parent / "corpus"
    corpus.mkdir(exist_ok=True)
    for name, data in SEEDS.items():
        (corpus / name).write_bytes(data)


if __name__ == "__main__":
    main()
