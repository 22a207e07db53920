#!/usr/bin/env python3
"""Looks at a dump of the whole X screen (xwd -root) and says whether the game's 16:9 picture
fills the window at X Y W H as a player would see it: drawn up to each corner of the part the
picture takes, with black bars beside it where the window is wider or taller than 16:9.

    screen_check.py SCREEN.xwd X Y W H     prints "ok" or what is wrong, exits 0 or 1
"""
import struct
import sys


def read_xwd(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, version, fmt, depth, width, height = fields[:6]
    byte_order, bpp, stride, ncolors = fields[7], fields[11], fields[12], fields[19]
    if version != 7 or fmt != 2 or bpp not in (24, 32):
        sys.exit(f"screen_check: an XWD of version {version}, format {fmt}, {bpp} bits a pixel "
                 "is not read here")
    pixels = data[header_size + ncolors * 12:]
    order = "<" if byte_order == 0 else ">"

    size = bpp // 8

    def rgb(x, y):
        at = y * stride + x * size
        raw = pixels[at:at + size] + b"\0" * (4 - size)
        (v,) = struct.unpack(order + "I", raw if order == "<" else b"\0" * (4 - size) + raw[:size])
        return (v >> 16) & 255, (v >> 8) & 255, v & 255

    return width, height, rgb


def main():
    path, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:6])
    sw, sh, rgb = read_xwd(path)
    scale = min(w / 1280, h / 720)
    cw, ch = round(1280 * scale), round(720 * scale)
    cx, cy = x + (w - cw) // 2, y + (h - ch) // 2
    problems = []

    def look(px, py, want_picture, what):
        if not (0 <= px < sw and 0 <= py < sh):
            problems.append(f"{what} ({px},{py}) is off the screen")
            return
        r, g, b = rgb(px, py)
        drawn = r + g + b > 60
        if drawn != want_picture:
            problems.append(f"{what} ({px},{py}) is {'drawn' if drawn else 'black'}: "
                            f"rgb({r},{g},{b})")

    inset = 4
    for px, py, what in ((cx + inset, cy + inset, "top left"),
                         (cx + cw - 1 - inset, cy + inset, "top right"),
                         (cx + inset, cy + ch - 1 - inset, "bottom left"),
                         (cx + cw - 1 - inset, cy + ch - 1 - inset, "bottom right")):
        look(px, py, True, "the picture's " + what)
    if ch < h - 2 * inset:
        look(x + w // 2, y + (cy - y) // 2, False, "the bar above")
        look(x + w // 2, cy + ch + (y + h - cy - ch) // 2, False, "the bar below")
    if cw < w - 2 * inset:
        look(x + (cx - x) // 2, y + h // 2, False, "the bar on the left")
        look(cx + cw + (x + w - cx - cw) // 2, y + h // 2, False, "the bar on the right")
    if problems:
        print(f"a {w}x{h} window at {x},{y}: " + "; ".join(problems))
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
