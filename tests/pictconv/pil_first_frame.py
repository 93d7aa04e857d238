#!/usr/bin/env python3
"""Decodes the first image of a GIF with Pillow, as an independent reference.

Writes to stdout: "W H X0 Y0 X1 Y1\n" (canvas size and the first image's
rectangle), then 768 bytes of RGB palette, then W*H palette
indices, top row first. Exit 3 when Pillow refuses the file.
"""
import sys

from PIL import Image

try:
    im = Image.open(sys.argv[1])
    im.seek(0)
    tile = im.tile[0][1] if im.tile else (0, 0) + im.size
    im.load()
except Exception as e:  # Pillow refuses the file
    print(e, file=sys.stderr)
    sys.exit(3)
if im.mode not in ("P", "L"):
    print("unexpected mode " + im.mode, file=sys.stderr)
    sys.exit(3)
w, h = im.size
pal = im.getpalette() or []
if im.mode == "L":
    pal = [v for i in range(256) for v in (i, i, i)]
pal = bytes(pal[:768]).ljust(768, b"\0")
out = sys.stdout.buffer
out.write(b"%d %d %d %d %d %d\n" % ((w, h) + tuple(tile)))
out.write(pal)
out.write(im.tobytes())
