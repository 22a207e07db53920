#!/bin/sh
# The scene target on a scene at the object cap: 65,536 roots, made here rather than kept in the
# corpus (850 KB, and every fuzzing run would start by growing its inputs towards it). Emptying
# such a scene was once quadratic in its roots. Usage: object_cap.sh FUZZ_SCENE
set -eu
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 -c 'print("{\"objects\": [" + ",".join(["{\"name\": \"r\"}"] * 65536) + "]}")' >"$dir/cap.json"
exec "$1" "$dir/cap.json"
