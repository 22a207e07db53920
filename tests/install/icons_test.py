#!/usr/bin/env python3
"""The icon tool (app/icons.cpp) run on the game's own picture, and what it made looked at pixel
by pixel: the plain icons transparent around the picture, the tile icons opaque to the corners
with the picture inside the circle a home screen's mask keeps, the icon file's directory, and
icons asked for wrongly refused without a file.

    icons_test.py TOOL SOURCE_DIR                 (TOOL may be "node tool.js")
    icons_test.py --page PAGE_DIR                 the built page's icons against its manifest
"""
import json
import os
import shlex
import struct
import subprocess
import sys
import tempfile
import zlib

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def read_png(data):
    """(width, height, rows of (r, g, b, a)) of an 8-bit RGB or RGBA PNG, not interlaced."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    at, idat, head = 8, b"", None
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    w, h, depth, colour, _, _, interlace = head
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"a PNG of depth {depth}, colour type {colour} is not read here")
    n = 4 if colour == 6 else 3
    raw, stride = zlib.decompress(idat), w * n
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - n] if i >= n else 0
            b, c = prev[i], prev[i - n] if i >= n else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * n:x * n + n]) + ((255,) if n == 3 else ()) for x in range(w)])
        prev = line
    return w, h, rows


def png_file(path):
    with open(path, "rb") as f:
        return read_png(f.read())


def maskable_ok(png):
    """A home screen may cut a circle of 80 % of the side out of a maskable icon: the icon is
    opaque, and outside that circle there is nothing but the tile."""
    w, h, px = png
    tile, r2, outside = px[0][0], (0.4 * w) ** 2, 0
    for y in range(h):
        for x in range(w):
            if (x + 0.5 - w / 2) ** 2 + (y + 0.5 - h / 2) ** 2 > r2 and px[y][x] != tile:
                outside += 1
    opaque = all(p[3] == 255 for row in px for p in row)
    print(f"     {w}x{h}: {'opaque' if opaque else 'not opaque'}, {outside} pixels of the "
          "picture outside the safe circle")
    return opaque and outside == 0


def tool_tests(tool, src):
    picture = os.path.join(src, "assets", "art", "icon.svg")
    with tempfile.TemporaryDirectory() as out:
        run = lambda *icons: subprocess.run(tool + [picture, out, *icons], capture_output=True,
                                            text=True)
        r = run("plain.png:48", "tile.png:180:tile=0.86", "mask.png:192:tile=0.64",
                "tab.ico:16,32,48,256")
        check(r.returncode == 0, f"the icons are made ({r.stderr.strip() or 'no error'})")
        if r.returncode:
            return

        w, h, px = png_file(os.path.join(out, "plain.png"))
        check((w, h) == (48, 48), f"plain icon 48x48 (got {w}x{h})")
        check(px[0][0][3] == 0 and px[47][47][3] == 0, "plain icon: transparent in its corners")
        check(px[24][24][3] == 255, "plain icon: the picture in its middle")

        # The tile colour is what most of the picture's opaque pixels are: its rounded tile.
        w, h, px = png_file(os.path.join(out, "tile.png"))
        tile = px[0][0]
        corners = {px[0][0], px[0][-1], px[-1][0], px[-1][-1]}
        check((w, h) == (180, 180) and len(corners) == 1 and tile[3] == 255,
              f"tile icon 180x180, its corners one opaque colour ({sorted(corners)})")
        check(px[90][90] != tile, "tile icon: the picture in its middle")
        check(abs(tile[0] - 0x7f) + abs(tile[1] - 0xd3) + abs(tile[2] - 0xe6) < 6,
              f"tile icon: the tile's colour is the picture's (#7fd3e6), got {tile}")

        # The page's maskable icons are made as this one is.
        check(maskable_ok(png_file(os.path.join(out, "mask.png"))), "maskable icon")

        with open(os.path.join(out, "tab.ico"), "rb") as f:
            ico = f.read()
        reserved, kind, count = struct.unpack("<HHH", ico[:6])
        check((reserved, kind, count) == (0, 1, 4), f"icon file: 4 pictures ({count})")
        seen = []
        for i in range(count):
            bw, bh, _, _, planes, bits, size, offset = struct.unpack("<BBBBHHII", ico[6 + 16 * i:22 + 16 * i])
            pw, ph, _ = read_png(ico[offset:offset + size])
            seen.append((bw or 256, bh or 256, pw, ph, planes, bits))
        check(seen == [(s, s, s, s, 1, 32) for s in (16, 32, 48, 256)],
              f"icon file: sizes as asked, each a PNG of that size ({seen})")
        left = sorted(f for f in os.listdir(out))
        check(left == ["mask.png", "plain.png", "tab.ico", "tile.png"],
              f"nothing else left in the folder ({left})")

    bad = [("x.png:0", "a size from 1 to 4096"), ("x.png:big", "a size from 1 to 4096"),
           ("x.png:016", "a size from 1 to 4096"), ("x.gif:16", "must end in .png or .ico"),
           ("../x.png:16", "expected NAME.png"), ("x.png", "expected NAME.png"),
           ("x.png:16:tile=2", "tile=F with F from 0.1 to 1"), ("x.png:16:tile=", "tile=F"),
           ("x.ico:16,300", "sizes from 1 to 256"), ("x.ico:", "sizes from 1 to 256")]
    for icon, said in bad:
        with tempfile.TemporaryDirectory() as out:
            r = subprocess.run(tool + [picture, out, icon], capture_output=True, text=True)
            check(r.returncode == 2 and said in r.stderr and not os.listdir(out),
                  f"refused {icon!r}: exit {r.returncode}, {r.stderr.strip()!r}")
    with tempfile.TemporaryDirectory() as out:
        r = subprocess.run(tool + [os.path.join(out, "none.svg"), out, "a.png:16"],
                           capture_output=True, text=True)
        check(r.returncode == 2 and "is not an SVG file" in r.stderr, "a missing picture is refused")


def page_tests(page):
    with open(os.path.join(page, "manifest.webmanifest")) as f:
        icons = json.load(f)["icons"]
    for icon in icons:
        path = os.path.join(page, icon["src"])
        if icon["type"] == "image/svg+xml":
            check(os.path.isfile(path), f"manifest icon {icon['src']} is there")
            continue
        png = png_file(path)
        check(f"{png[0]}x{png[1]}" == icon["sizes"],
              f"manifest icon {icon['src']}: {png[0]}x{png[1]}, says {icon['sizes']}")
        if "maskable" in icon.get("purpose", ""):
            check(maskable_ok(png), f"maskable icon {icon['src']}")
    purposes = " ".join(i.get("purpose", "any") for i in icons)
    sizes = {i["sizes"] for i in icons if "any" in i.get("purpose", "any")}
    check({"192x192", "512x512"} <= sizes and "maskable" in purposes,
          f"manifest: PNG 192 and 512 and a maskable icon ({sorted(sizes)}, {purposes})")
    w, h, px = png_file(os.path.join(page, "apple-touch-icon.png"))
    check((w, h) == (180, 180) and px[0][0][3] == 255, "apple-touch-icon.png: 180x180, opaque")
    with open(os.path.join(page, "favicon.ico"), "rb") as f:
        check(f.read(4) == b"\0\0\1\0", "favicon.ico is an icon file")
    with open(os.path.join(page, "index.html")) as f:
        html = f.read()
    check("apple-touch-icon.png" in html, "the page links its apple-touch-icon")


def main():
    if sys.argv[1] == "--page":
        page_tests(sys.argv[2])
    else:
        tool_tests(shlex.split(sys.argv[1]), sys.argv[2])
    print(f"{len(failures)} failed" if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
