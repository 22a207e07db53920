#!/usr/bin/env python3
"""Cuts the game's fonts down to the letters its texts use, from the Debian font packages.

    scripts/cut_fonts.py TEXT_DIR OUT_DIR

TEXT_DIR holds the text table (assets/text/*.json). Written into OUT_DIR:
  DejaVuSans.ttf, DejaVuSans-Bold.ttf        (fonts-dejavu-core) Latin and Cyrillic: every
      letter of the table besides the CJK texts, and the blocks a number, a time or the
      pseudo-language may show;
  NotoSansCJK-Regular.otf, NotoSansCJK-Bold.otf  (fonts-noto-cjk, its Japanese face) every
      letter of the texts written in a CJK script, which the game draws with it whole.
The faces keep their kern table (FreeType kerns from it) and drop the layout tables and the
hinting: the game lays text out without shaping and draws it on high-density screens.
"""
import glob
import json
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

DEJAVU = "/usr/share/fonts/truetype/dejavu/"
NOTO = "/usr/share/fonts/opentype/noto/"
# Always there, whatever the texts say: what numbers, times and the pseudo-language show.
BASE = [(0x20, 0x7E), (0xA0, 0xFF), (0x2010, 0x2027), (0x2030, 0x203A), (0x20AC, 0x20AC),
        (0x2190, 0x2193), (0x2713, 0x2713), (0x2715, 0x2715)]
CJK_BASE = "0123456789:/.,!?%()-"


def is_cjk(ch):
    c = ord(ch)
    return 0x2E80 <= c <= 0x9FFF or 0xF900 <= c <= 0xFAFF or 0xFF00 <= c <= 0xFFEF


def texts_of(text_dir):
    out = []
    for path in sorted(glob.glob(os.path.join(text_dir, "*.json"))):
        with open(path, encoding="utf-8") as f:
            doc = json.load(f)
        out.append(doc.get("name", ""))
        out.extend(v for v in doc.get("texts", {}).values() if isinstance(v, str))
    return out


def cut(src, out, unicodes, number=0):
    options = subset.Options()
    options.font_number = number
    options.legacy_kern = True
    options.hinting = False
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "MATH", "FFTM"]
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6]
    options.notdef_outline = True
    font = subset.load_font(src, options)
    sub = subset.Subsetter(options)
    sub.populate(unicodes=sorted(unicodes))
    sub.subset(font)
    subset.save_font(font, out, options)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    text_dir, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    latin, cjk = set(), set(map(ord, CJK_BASE))
    for lo, hi in BASE:
        latin.update(range(lo, hi + 1))
    for text in texts_of(text_dir):
        if any(is_cjk(ch) for ch in text):
            cjk.update(ord(ch) for ch in text if ch != "\n")
        else:
            latin.update(ord(ch) for ch in text if ch != "\n")
    for face in ("DejaVuSans", "DejaVuSans-Bold"):
        src = DEJAVU + face + ".ttf"
        have = TTFont(src).getBestCmap()
        lacking = sorted(c for c in latin if c not in have and c >= 0x100)
        if lacking:
            sys.exit("%s has no %s" % (src, ", ".join("U+%04X" % c for c in lacking)))
        cut(src, os.path.join(out_dir, face + ".ttf"), latin & set(have))
    for weight in ("Regular", "Bold"):
        cut(NOTO + "NotoSansCJK-%s.ttc" % weight, os.path.join(out_dir, "NotoSansCJK-%s.otf" % weight),
            cjk, number=0)


if __name__ == "__main__":
    main()
