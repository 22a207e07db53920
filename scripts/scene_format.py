#!/usr/bin/env python3
"""Writes scene and prefab files in their one form, or checks that they are in it.

    scripts/scene_format.py [--check] [FILE_OR_DIR ...]     (default: assets tests/fixtures)

A folder stands for the .json files under it that lie in a folder called scenes or prefabs.

The form: one space of indent per level; a value that fits in 100 columns is written on one
line; an object that does not fit packs as many of its members on a line as fit, and writes
each member that does not fit on lines of its own; a list that does not fit packs its plain
values the same way and puts each object or list on its own line. So a scene reads one object
on a few lines: its name and place, then its components, one a line.

--check changes nothing, names every file not in the form and exits with 1 if there is any.
A file that is not JSON is an error (exit 2), as is anything else it cannot read.
"""
import json
import os
import sys

WIDTH = 100


def inline(v):
    if isinstance(v, dict):
        if not v:
            return "{}"
        return "{" + ", ".join(json.dumps(k, ensure_ascii=False) + ": " + inline(x) for k, x in v.items()) + "}"
    if isinstance(v, list):
        return "[" + ", ".join(inline(x) for x in v) + "]"
    return json.dumps(v, ensure_ascii=False)


def plain(v):
    return not isinstance(v, (dict, list))


def write(v, indent, prefix, out, tail):
    """Appends the lines of `prefix + v + tail` at `indent` to `out`."""
    pad = " " * indent
    one = inline(v)
    if len(pad) + len(prefix) + len(one) + len(tail) <= WIDTH or not v or plain(v):
        out.append(pad + prefix + one + tail)
        return
    inner = " " * (indent + 1)
    out.append(pad + prefix + ("{" if isinstance(v, dict) else "["))
    if isinstance(v, dict):
        items = [(json.dumps(k, ensure_ascii=False) + ": ", x) for k, x in v.items()]
    else:
        items = [("", x) for x in v]
    line = ""
    for i, (key, x) in enumerate(items):
        comma = "," if i + 1 < len(items) else ""
        text = key + inline(x)
        packable = isinstance(v, dict) or plain(x)
        if packable and len(inner) + len(text) + len(comma) <= WIDTH:
            candidate = (line + " " + text) if line else text
            if len(inner) + len(candidate) + len(comma) <= WIDTH:
                line = candidate + comma
                continue
            out.append(inner + line)
            line = text + comma
            continue
        if line:
            out.append(inner + line)
            line = ""
        write(x, indent + 1, key, out, comma)
    if line:
        out.append(inner + line)
    out.append(pad + ("}" if isinstance(v, dict) else "]") + tail)


def formatted(text):
    data = json.loads(text)
    out = []
    write(data, 0, "", out, "")
    return "\n".join(out) + "\n"


def files(args):
    for a in args:
        if not os.path.isdir(a):
            yield a
            continue
        for root, dirs, names in os.walk(a):
            dirs.sort()
            parts = os.path.normpath(root).split(os.sep)
            if "scenes" not in parts and "prefabs" not in parts:
                continue
            for n in sorted(names):
                if n.endswith(".json"):
                    yield os.path.join(root, n)


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"] or ["assets", "tests/fixtures"]
    bad = 0
    for path in files(args):
        try:
            with open(path, encoding="utf-8") as f:
                text = f.read()
            want = formatted(text)
        except (OSError, ValueError) as e:
            print(f"{path}: {e}", file=sys.stderr)
            return 2
        if text == want:
            continue
        if check:
            print(f"{path}: not in the scene form; run scripts/scene_format.py {path}")
            bad += 1
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(want)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
