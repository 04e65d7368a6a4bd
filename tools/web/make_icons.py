#!/usr/bin/env python3
"""Makes the page's home-screen icons from the game's own picture.

usage: make_icons.py SCREENSHOT.png [--out app/web/icons] [--box X Y SIZE]

SCREENSHOT is what `volley --headless --autoplay --frames 150 --screenshot FILE` draws (a volley in
flight toward the first band of goblins, at 540x960); the square box (default: the goblins over the
arrows' tips) is cut out and scaled to the sizes
phones ask for: 192 and 512 (Android, the manifest), 180 (iOS's apple-touch-icon), and a 512
"maskable" one whose art sits inside the middle 80% a launcher may keep, on the road's colour.
The icons are committed; run this again when the game's look changes. Python standard library only.
"""
import argparse
import os
import struct
import sys
import zlib

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from hello_test import png_pixels  # noqa: E402


def write_png(path, size, pixel):
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            rows += bytes(pixel(x, y))
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def sampler(picture, x0, y0, box):
    """Bilinear samples of the box at u, v in [0, 1)."""
    get = picture["get"]
    def at(u, v):
        fx, fy = x0 + u * (box - 1), y0 + v * (box - 1)
        ix, iy = int(fx), int(fy)
        tx, ty = fx - ix, fy - iy
        jx, jy = min(ix + 1, picture["w"] - 1), min(iy + 1, picture["h"] - 1)
        a, b, c, d = get(ix, iy), get(jx, iy), get(ix, jy), get(jx, jy)
        return tuple(round((a[i] * (1 - tx) + b[i] * tx) * (1 - ty) + (c[i] * (1 - tx) + d[i] * tx) * ty)
                     for i in range(3))
    return at


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("screenshot")
    parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                                      "app", "web", "icons"))
    parser.add_argument("--box", nargs=3, type=int, default=[130, 178, 250], metavar=("X", "Y", "SIZE"))
    args = parser.parse_args()
    picture = png_pixels(args.screenshot)
    x0, y0, box = args.box
    if x0 < 0 or y0 < 0 or x0 + box > picture["w"] or y0 + box > picture["h"]:
        sys.exit(f"the box {args.box} leaves the {picture['w']}x{picture['h']} picture")
    art = sampler(picture, x0, y0, box)
    background = art(0.5, 0.55)  # the road between the goblins and the arrows
    os.makedirs(args.out, exist_ok=True)
    for name, size in (("icon-192.png", 192), ("icon-512.png", 512), ("apple-touch-icon.png", 180)):
        write_png(os.path.join(args.out, name), size, lambda x, y, s=size: art(x / s, y / s))
    inner = 0.8  # the safe zone of a maskable icon
    def maskable(x, y, s=512):
        u, v = (x / s - (1 - inner) / 2) / inner, (y / s - (1 - inner) / 2) / inner
        return art(u, v) if 0 <= u < 1 and 0 <= v < 1 else background
    write_png(os.path.join(args.out, "icon-maskable-512.png"), 512, maskable)
    print(f"icons written to {os.path.normpath(args.out)}")


if __name__ == "__main__":
    main()
