#!/usr/bin/env python3
"""Draws the menu's generated sprites into data/sprites/: the level buttons' three looks (locked, open,
completed). Plain Python (zlib) so that no image library is needed. Usage: make_sprites.py [DATA_DIR]"""
import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
                chunk(b"IEND", b""))


def coverage(distance):
    """Anti-aliased inside-ness of a pixel at a signed distance (pixels) from an edge."""
    return max(0.0, min(1.0, 0.5 - distance))


def rounded_box(size, radius, fill, border, border_width, mark=None):
    """A rounded square of `fill` with a `border`; `mark(u, v)` > 0 draws the border colour inside too."""
    half = size / 2

    def pixel(x, y):
        px, py = x + 0.5 - half, y + 0.5 - half
        qx, qy = max(abs(px) - (half - radius), 0.0), max(abs(py) - (half - radius), 0.0)
        outside = math.hypot(qx, qy) - radius + min(max(abs(px) - (half - radius), abs(py) - (half - radius)), 0.0)
        alpha = coverage(outside)
        inner = coverage(outside + border_width)  # 1 well inside the border
        if mark:
            inner = min(inner, 1.0 - coverage(-mark(px / half, py / half) * half))
        colour = [border[i] + (fill[i] - border[i]) * inner for i in range(3)]
        return [int(round(c)) for c in colour] + [int(round(alpha * 255))]

    return pixel


def check_mark(u, v):
    """Positive inside a tick in the lower right quarter (u, v in -1..1, y down)."""
    def segment(ax, ay, bx, by, width):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy)))
        return width - math.hypot(u - ax - t * dx, v - ay - t * dy)
    return max(segment(0.28, 0.55, 0.45, 0.72, 0.07), segment(0.45, 0.72, 0.75, 0.35, 0.07))


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data")
    out = os.path.join(data, "sprites")
    size = 96
    looks = {
        "level_locked.png": rounded_box(size, 22, (120, 120, 112), (80, 80, 74), 5),
        "level_open.png": rounded_box(size, 22, (236, 150, 40), (255, 230, 150), 6),
        "level_done.png": rounded_box(size, 22, (70, 160, 70), (210, 245, 190), 5, check_mark),
    }
    for name, pixel in looks.items():
        write_png(os.path.join(out, name), size, size, pixel)


if __name__ == "__main__":
    main()
