#!/usr/bin/env python3
"""Rewrites scene and prefab files written with the engine's old words in our own ones, and
puts them in the scene form (scripts/scene_format.py).

    scripts/scene_words.py [FILE_OR_DIR ...]     (default: assets tests/fixtures; a folder
                                                  stands for its scene and prefab files)

Component type names and field names change wherever they stand: a component's "type" and
its keys, a binding's "component", and the "Path:Type.field" keys of a prefab instance's "set". Object names, texts,
pictures and everything else stay as written. This is the record of the rename; the scene
loader refuses the old words and names the new one.
"""
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scene_format  # noqa: E402

# The one table of old words and ours, the scene loader's (which refuses the old ones): a
# component type's name begins with a capital, a field's does not.
_TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "platform", "reflect",
                      "old_words.cpp")
with open(_TABLE, encoding="utf-8") as _f:
    _RENAMED = re.findall(r'\{"(\w+)", "(\w+)"\}', _f.read())
TYPES = {old: new for old, new in _RENAMED if old[0].isupper()}
FIELDS = {old: new for old, new in _RENAMED if not old[0].isupper()}


def set_key(key):
    path, sep, rest = key.rpartition(":")
    if not sep or "." not in rest:
        return key
    type_name, field = rest.split(".", 1)
    return f"{path}:{TYPES.get(type_name, type_name)}.{FIELDS.get(field, field)}"


def convert(v):
    if isinstance(v, list):
        return [convert(x) for x in v]
    if not isinstance(v, dict):
        return v
    out = {}
    is_component = isinstance(v.get("type"), str)
    for k, x in v.items():
        if is_component and k == "type":
            out[k] = TYPES.get(x, x)
        elif is_component:
            out[FIELDS.get(k, k)] = convert(x)
        elif k == "component" and isinstance(x, str):  # a binding's target component
            out[k] = TYPES.get(x, x)
        elif k == "set" and isinstance(x, dict):
            out[k] = {set_key(sk): convert(sx) for sk, sx in x.items()}
        else:
            out[k] = convert(x)
    return out


def main(argv):
    args = argv or ["assets", "tests/fixtures"]
    for path in scene_format.files(args):
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        out = []
        scene_format.write(convert(data), 0, "", out, "")
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
