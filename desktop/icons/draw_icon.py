#!/usr/bin/env python3
"""Draws the application icon (a green sprout on a cream note) and writes
NxN.png for every size the desktop icon theme gets (16 to 512), 128x128@2x.png,
icon.ico and icon.icns beside this script. Standard library only; run it again
after changing the drawing (the PNGs are committed: the 512 px one alone takes
a minute to draw)."""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = 4  # supersampling per axis for smooth edges

CREAM = (250, 243, 220)
FOLD = (232, 221, 188)
EDGE = (205, 190, 150)
LINE = (226, 214, 178)
STEM = (64, 140, 62)
LEAF_LIGHT = (124, 196, 88)
LEAF_DARK = (76, 160, 70)


def rounded_rect(x, y, left, top, right, bottom, radius):
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2 and left <= x <= right and top <= y <= bottom


def leaf(x, y, base, tip, width):
    """A leaf shape between base and tip (points), widest in its middle."""
    bx, by = base
    tx, ty = tip
    length = math.hypot(tx - bx, ty - by)
    ux, uy = (tx - bx) / length, (ty - by) / length
    along = (x - bx) * ux + (y - by) * uy
    across = -(x - bx) * uy + (y - by) * ux
    if not 0 <= along <= length:
        return False
    t = along / length
    return abs(across) <= width * math.sin(math.pi * t) ** 0.9 * (1 - 0.25 * t)


def colour_at(x, y):
    """Colour of the point (x, y) in a 1x1 square, or None for transparent."""
    if not rounded_rect(x, y, 0.12, 0.08, 0.88, 0.94, 0.08):
        return None
    # folded top-right corner
    if x + (0.92 - y) > 1.62:
        return None
    if x + (0.92 - y) > 1.56:
        return FOLD
    if not rounded_rect(x, y, 0.135, 0.095, 0.865, 0.925, 0.07):
        return EDGE
    stem_x = 0.5 + 0.03 * math.sin((y - 0.55) * 9)
    if 0.46 <= y <= 0.82 and abs(x - stem_x) <= 0.022:
        return STEM
    if leaf(x, y, (0.5, 0.56), (0.27, 0.34), 0.085):
        return LEAF_LIGHT
    if leaf(x, y, (0.5, 0.50), (0.74, 0.24), 0.1):
        return LEAF_DARK
    for line_y in (0.72, 0.80):
        if abs(y - line_y) <= 0.012 and 0.24 <= x <= 0.76 and abs(x - stem_x) > 0.05:
            return LINE
    return CREAM


def render(size):
    rows = []
    n = SAMPLES
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = g = b = a = 0
            for sy in range(n):
                for sx in range(n):
                    c = colour_at((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)
                    if c:
                        r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1
            if a:
                row += bytes((r // a, g // a, b // a, 255 * a // (n * n)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def png(size):
    rows = render(size)
    raw = b"".join(b"\0" + row for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def ico(images):
    """Windows icon holding PNG images, keyed by size."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    body = b""
    for size, data in images:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset + len(body))
        body += data
    return out + body


def icns(entries):
    body = b"".join(kind + struct.pack(">I", len(data) + 8) + data for kind, data in entries)
    return b"icns" + struct.pack(">I", len(body) + 8) + body


def main():
    sizes = (16, 24, 32, 48, 64, 128, 256, 512)
    images = {size: png(size) for size in sizes}
    files = {f"{size}x{size}.png": images[size] for size in sizes}
    files |= {
        "128x128@2x.png": images[256],
        "icon.ico": ico([(s, images[s]) for s in (16, 24, 32, 48, 64, 256)]),
        "icon.icns": icns([(b"icp4", images[16]), (b"icp5", images[32]), (b"ic07", images[128]),
                           (b"ic08", images[256]), (b"ic09", images[512])]),
    }
    for name, data in files.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)
        print(f"{name}: {len(data)} bytes")


if __name__ == "__main__":
    main()
