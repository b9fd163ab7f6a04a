#!/usr/bin/env python3
"""Writes the look-book's textures (content/textures/lookbook_*.png) with the standard
library only: a checkerboard, a grey detail grain and an emission stripe pattern.
FORMSHIFT_OUT=DIR writes DIR/content/textures/ instead."""
import os
import random
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.environ.get("FORMSHIFT_OUT", os.path.join(HERE, "..")), "content", "textures")


def write_png(name, width, height, pixel):
    rows = b""
    for y in range(height):
        rows += b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(png)


def checker(x, y):
    light = ((x // 8) + (y // 8)) % 2 == 0
    return (235, 225, 200, 255) if light else (60, 70, 90, 255)


rng = random.Random(7)
grain = [[rng.randint(96, 160) for _ in range(64)] for _ in range(64)]


def detail(x, y):
    g = grain[y][x]
    return (g, g, g, 255)


def stripes(x, y):
    return (255, 170, 40, 255) if (x + y) // 6 % 3 == 0 else (0, 0, 0, 255)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write_png("lookbook_checker.png", 64, 64, checker)
    write_png("lookbook_detail.png", 64, 64, detail)
    write_png("lookbook_stripes.png", 64, 64, stripes)
