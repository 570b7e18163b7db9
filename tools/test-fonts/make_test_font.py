#!/usr/bin/env python3
"""Writes a small TrueType font for tests: every code point given draws a
square of two colour layers (an outer red square, an inner blue one) through
COLR and CPAL tables, with the outer square as its plain outline for programs
without colour. No glyph is taken from another font.

    make_test_font.py OUT.ttf [--family NAME] [--plain] HEX...

--plain leaves out the colour tables: a plain outline face.
"""
import argparse
import struct

UNITS = 1024
ASCENT = 880
DESCENT = -144


def table_checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def square_glyph(x0, y0, x1, y1):
    # One contour of four on-curve points; coordinates as 16-bit deltas.
    points = [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]
    out = struct.pack(">hhhhh", 1, x0, y0, x1, y1)
    out += struct.pack(">HH", 3, 0)
    out += bytes([0x01] * 4)
    px = py = 0
    xs = b""
    ys = b""
    for x, y in points:
        xs += struct.pack(">h", x - px)
        ys += struct.pack(">h", y - py)
        px, py = x, y
    out += xs + ys
    return out + b"\0" * (-len(out) % 4)


def name_table(family):
    records = []
    strings = b""
    for name_id, text in ((1, family), (2, "Regular"), (4, family), (6, family.replace(" ", ""))):
        encoded = text.encode("utf-16-be")
        records.append(struct.pack(">HHHHHH", 3, 1, 0x409, name_id, len(encoded), len(strings)))
        strings += encoded
    header = struct.pack(">HHH", 0, len(records), 6 + 12 * len(records))
    return header + b"".join(records) + strings


def build(code_points, family, colour):
    # Glyphs: .notdef, the outer and inner layers, then one base glyph per code point.
    outer = square_glyph(64, -64, 960, 832)
    inner = square_glyph(256, 128, 768, 640)
    glyphs = [b"", outer, inner] + [outer for _ in code_points]
    count = len(glyphs)

    glyf = b""
    loca = []
    for g in glyphs:
        loca.append(len(glyf))
        glyf += g
    loca.append(len(glyf))
    tables = {}
    tables[b"glyf"] = glyf
    tables[b"loca"] = struct.pack(">%dI" % len(loca), *loca)
    tables[b"head"] = struct.pack(
        ">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, UNITS, 0, 0,
        0, DESCENT, UNITS, ASCENT, 0, 8, 2, 1, 0)
    tables[b"hhea"] = struct.pack(
        ">IhhhHhhhhhhhhhhhH", 0x00010000, ASCENT, DESCENT, 0, UNITS, 0, 0, UNITS, 1, 0, 0,
        0, 0, 0, 0, 0, count)
    # Each glyph's left side bearing is its xMin, as the glyph tables require.
    bearings = [0, 64, 256] + [64] * len(code_points)
    tables[b"hmtx"] = b"".join(struct.pack(">Hh", UNITS, b) for b in bearings)
    tables[b"maxp"] = struct.pack(
        ">IHHHHHHHHHHHHHH", 0x00010000, count, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0)
    # cmap: one Unicode subtable of format 12, a group per code point.
    groups = b"".join(struct.pack(">III", cp, cp, 3 + i) for i, cp in enumerate(code_points))
    subtable = struct.pack(">HHIII", 12, 0, 16 + len(groups), 0, len(code_points)) + groups
    tables[b"cmap"] = struct.pack(">HHHHI", 0, 1, 3, 10, 12) + subtable
    tables[b"OS/2"] = struct.pack(
        ">HhHHHhhhhhhhhhhh10sIIII4sHHHhhhHH", 1, 512, 400, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, b"\0" * 10, 0, 0, 0, 0, b"KVTF", 0x40, 0x20, 0xFFFF, ASCENT, DESCENT, 0,
        ASCENT, -DESCENT) + struct.pack(">II", 1, 0)
    tables[b"post"] = struct.pack(">IihhIIIII", 0x00030000, 0, -100, 50, 0, 0, 0, 0, 0)
    tables[b"name"] = name_table(family)
    if colour:
        bases = b"".join(struct.pack(">HHH", 3 + i, 0, 2) for i in range(len(code_points)))
        layers = struct.pack(">HHHH", 1, 0, 2, 1)
        base_offset = 14
        tables[b"COLR"] = struct.pack(">HHIIH", 0, len(code_points), base_offset,
                                      base_offset + len(bases), 2) + bases + layers
        # Two colours, as BGRA: red, then blue.
        tables[b"CPAL"] = struct.pack(">HHHHIH", 0, 2, 1, 2, 14, 0) + bytes(
            [0, 0, 255, 255, 255, 0, 0, 255])

    tags = sorted(tables)
    header = struct.pack(">IHHHH", 0x00010000, len(tags), 128, 7, len(tags) * 16 - 128)
    offset = 12 + 16 * len(tags)
    directory = b""
    body = b""
    for tag in tags:
        data = tables[tag]
        directory += struct.pack(">4sIII", tag, table_checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return header + directory + body


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--family", default="Korvendale Test Colour")
    parser.add_argument("--plain", action="store_true")
    parser.add_argument("code_points", nargs="+")
    args = parser.parse_args()
    points = sorted({int(cp, 16) for cp in args.code_points})
    with open(args.out, "wb") as out:
        out.write(build(points, args.family, not args.plain))


if __name__ == "__main__":
    main()
