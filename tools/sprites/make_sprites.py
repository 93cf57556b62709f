#!/usr/bin/env python3
"""Draws the menu's generated sprites into data/sprites/: the level buttons' three looks (locked, open,
completed), and the reward wheel with its prizes and its pointer. Plain Python (zlib) so that no image
library is needed. Usage: make_sprites.py [DATA_DIR]"""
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


# 5x7 digits for the prize amounts on the wheel.
DIGITS = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
}
SECTOR_COLOURS = [(230, 80, 60), (250, 200, 70), (70, 160, 220), (120, 200, 90)]


def wheel(size, prizes, lose_text="X"):
    """Prize i is centred straight up when the wheel is turned i sectors clockwise: it sits i sectors
    anticlockwise of the top in the picture. Each prize's amount (or a cross for 0) reads upright there."""
    n = len(prizes)
    half = size / 2
    cell = size / 110  # one dot of the digits

    def label_dot(u, v, label):
        """Whether (u, v) (pixels, relative to the label's centre, y down) is inside a dot of `label`."""
        width = len(label) * 6 - 1
        col = int((u / cell + width / 2) // 1)
        row = int((v / cell + 3.5) // 1)
        if not (0 <= row < 7 and 0 <= col < width) or col % 6 == 5:
            return False
        glyph = DIGITS.get(label[col // 6])
        if glyph is None:  # the cross of a losing field
            c = col % 6
            return c == row * 4 // 6 or c == 4 - row * 4 // 6
        return glyph[row][col % 6] == "1"

    def sample(px, py):
        r = math.hypot(px, py)
        if r > half - 1:
            return None
        if r > half - size * 0.04:
            return (250, 240, 220)
        if r < size * 0.07:
            return (250, 240, 220)
        angle = math.degrees(math.atan2(px, -py)) % 360  # clockwise from straight up
        sector = int(((-angle + 180 / n) % 360) // (360 / n))  # anticlockwise sectors from the top
        centre = -sector * 360 / n
        # Turn the point so that its sector stands at the top, then test the label there.
        t = math.radians(-centre)
        qx = px * math.cos(t) - py * math.sin(t)
        qy = px * math.sin(t) + py * math.cos(t)
        count = prizes[sector]
        text = str(count) if count else lose_text
        if label_dot(qx, qy + half * 0.66, text):
            return (255, 255, 255) if count else (60, 40, 40)
        return SECTOR_COLOURS[sector % len(SECTOR_COLOURS)] if count else (150, 150, 150)

    def pixel(x, y):
        total, covered = [0, 0, 0], 0
        for sx in (0.25, 0.75):
            for sy in (0.25, 0.75):
                c = sample(x + sx - half, y + sy - half)
                if c:
                    covered += 1
                    total = [total[i] + c[i] for i in range(3)]
        if not covered:
            return [0, 0, 0, 0]
        return [int(t / covered) for t in total] + [covered * 255 // 4]

    return pixel


def pointer(size):
    """A downward triangle with a light rim."""
    def pixel(x, y):
        u, v = (x + 0.5) / size * 2 - 1, (y + 0.5) / size
        inside = (1 - v) - abs(u)  # wide at the top, the tip at the bottom
        a = coverage(-inside * size / 2)
        rim = coverage(-(inside - 0.12) * size / 2)
        colour = [250 + (200 - 250) * rim, 245 + (40 - 245) * rim, 230 + (40 - 230) * rim]
        return [int(c) for c in colour] + [int(a * 255)]
    return pixel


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
    # The prizes of the menu scene's wheel (RewardSpinScript.spinWheelSetup.rewardsList), in wheel order.
    write_png(os.path.join(out, "wheel.png"), 512, 512, wheel(512, [1000, 100, 0, 200, 50, 500, 0, 300]))
    write_png(os.path.join(out, "wheel_pointer.png"), 64, 64, pointer(64))


if __name__ == "__main__":
    main()
