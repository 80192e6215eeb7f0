#!/usr/bin/env python3
"""Makes the Wine prefix's stand-in for SimSun (宋体) from Debian's AR PL UMing.

Windows draws SimSun at 11 to 16 pixels from the bitmaps embedded in the font,
one dark pixel per stroke: 9-point text is black and crisp. AR PL UMing carries
such bitmaps too, but its 'gasp' table asks for grey smoothing at every size,
so Wine draws the outlines smoothed instead, and 9-point text comes out as thin
grey strokes that look disabled. This copy of UMing's CN face differs in two
tables only:
  gasp  no smoothing up to 16 pixels (so the embedded bitmaps are drawn),
        smoothing above, as the fonts Windows ships do;
  name  a family of its own, FAMILY below, so it never shadows the system's
        UMing and the prefix's font replacements can name it.
Usage: song_standin.py SOURCE.ttc OUTPUT.ttf   (writes OUTPUT only if it is new)
"""
import os
import struct
import sys
import tempfile

FAMILY = "Pelk Song"
SUBFAMILY = "Regular"
FACE_INDEX = 0  # uming.ttc holds CN, HK, TW and TW MBE; CN comes first
SHARP_UP_TO_PPEM = 16  # the largest embedded bitmap size of UMing

GASP_GRIDFIT = 0x0001
GASP_DOGRAY = 0x0002


def checksum(data: bytes) -> int:
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(f">{len(data) // 4}I", data)) & 0xFFFFFFFF


def face_tables(font: bytes, index: int) -> dict:
    if font[:4] == b"ttcf":
        count = struct.unpack_from(">I", font, 8)[0]
        if index >= count:
            raise ValueError(f"the collection has {count} faces")
        start = struct.unpack_from(">I", font, 12 + 4 * index)[0]
    else:
        start = 0
    num_tables = struct.unpack_from(">H", font, start + 4)[0]
    tables = {}
    for i in range(num_tables):
        tag, _, offset, length = struct.unpack_from(">4sIII", font, start + 12 + 16 * i)
        if offset + length > len(font):
            raise ValueError(f"table {tag!r} runs past the end of the file")
        tables[tag] = font[offset:offset + length]
    return tables


def gasp_table() -> bytes:
    ranges = [(SHARP_UP_TO_PPEM, GASP_GRIDFIT), (0xFFFF, GASP_GRIDFIT | GASP_DOGRAY)]
    return struct.pack(">HH", 0, len(ranges)) + b"".join(struct.pack(">HH", *r) for r in ranges)


def name_table() -> bytes:
    names = {1: FAMILY, 2: SUBFAMILY, 3: f"{FAMILY} {SUBFAMILY}", 4: FAMILY, 6: FAMILY.replace(" ", "")}
    records, strings = b"", b""
    for name_id, text in sorted(names.items()):
        data = text.encode("utf-16-be")
        # Windows platform, Unicode BMP, US English
        records += struct.pack(">6H", 3, 1, 0x0409, name_id, len(data), len(strings))
        strings += data
    header = struct.pack(">3H", 0, len(names), 6 + len(records))
    return header + records + strings


def build(tables: dict) -> bytes:
    tags = sorted(tables)
    n = len(tags)
    entry_selector = max(n.bit_length() - 1, 0)
    search_range = 16 * (1 << entry_selector)
    head = struct.pack(">IHHHH", 0x00010000, n, search_range, entry_selector, 16 * n - search_range)
    offset = 12 + 16 * n
    directory, body = b"", b""
    for tag in tags:
        data = tables[tag]
        if tag == b"head":  # the whole-font checksum is filled in below
            data = data[:8] + b"\0\0\0\0" + data[12:]
        directory += struct.pack(">4sIII", tag, checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
        tables[tag] = data
    font = bytearray(head + directory + body)
    head_at = struct.unpack_from(">I", directory, 16 * tags.index(b"head") + 8)[0]
    struct.pack_into(">I", font, head_at + 8, (0xB1B0AFBA - checksum(bytes(font))) & 0xFFFFFFFF)
    return bytes(font)


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    source, output = sys.argv[1], sys.argv[2]
    with open(source, "rb") as f:
        tables = face_tables(f.read(), FACE_INDEX)
    for needed in (b"head", b"name", b"gasp", b"EBLC", b"EBDT"):
        if needed not in tables:
            print(f"song_standin: {source} has no {needed.decode()} table", file=sys.stderr)
            return 1
    tables[b"gasp"] = gasp_table()
    tables[b"name"] = name_table()
    font = build(tables)
    try:
        with open(output, "rb") as f:
            if f.read() == font:
                return 0
    except OSError:
        pass
    # Written beside the output and moved over it, so a Wine program starting
    # meanwhile never loads half a font.
    fd, tmp = tempfile.mkstemp(dir=os.path.dirname(os.path.abspath(output)), suffix=".tmp")
    with os.fdopen(fd, "wb") as f:
        f.write(font)
    os.chmod(tmp, 0o644)
    os.replace(tmp, output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
