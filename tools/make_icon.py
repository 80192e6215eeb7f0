#!/usr/bin/env python3
"""Draws the program's icon: two cartoon figures on a light-blue square with a
darker border, 32 x 32 at 32 bits per pixel, every pixel opaque, written as a
one-image ICO file (4,286 bytes)."""
import struct
import sys

W = H = 32
BORDER = (0x2E, 0x6E, 0xB8)
FIELD = (0xB8, 0xDC, 0xF5)
SKIN = (0xFF, 0xD9, 0xB0)
OUTLINE = (0x30, 0x24, 0x1C)
RED = (0xE0, 0x3C, 0x31)
GREEN = (0x3A, 0xA6, 0x4B)
EYE = (0x20, 0x20, 0x20)
WHITE = (0xFF, 0xFF, 0xFF)


def draw():
    px = [[FIELD for _ in range(W)] for _ in range(H)]
    for y in range(H):
        for x in range(W):
            if x < 2 or y < 2 or x >= W - 2 or y >= H - 2:
                px[y][x] = BORDER

    def disc(cx, cy, r, colour):
        for y in range(H):
            for x in range(W):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    px[y][x] = colour

    def rect(x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                px[y][x] = colour

    # Two figures: a round head over a body, side by side.
    for cx, body in ((10, RED), (22, GREEN)):
        rect(cx - 5, 19, cx + 5, 28, OUTLINE)
        rect(cx - 4, 20, cx + 4, 28, body)
        disc(cx, 13, 6, OUTLINE)
        disc(cx, 13, 5, SKIN)
        px[12][cx - 2] = EYE
        px[12][cx + 2] = EYE
        px[11][cx - 2] = WHITE
        px[11][cx + 2] = WHITE
        rect(cx - 1, 16, cx + 1, 16, OUTLINE)
    return px


def ico(px):
    colour = bytearray()
    for y in range(H - 1, -1, -1):  # bottom-up rows
        for x in range(W):
            r, g, b = px[y][x]
            colour += bytes((b, g, r, 0xFF))
    mask = bytes(4 * H)  # all opaque
    header = struct.pack('<IiiHHIIiiII', 40, W, H * 2, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    image = header + bytes(colour) + mask
    directory = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', W, H, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + image


if __name__ == '__main__':
    data = ico(draw())
    assert len(data) == 4286, len(data)
    with open(sys.argv[1], 'wb') as f:
        f.write(data)
