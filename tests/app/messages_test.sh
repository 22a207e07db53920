#!/usr/bin/env bash
# What the command line says to a person who gets a flag wrong or asks for help: one row a case,
# with the exit code, a text the output must hold and one it must not.
set -uo pipefail
bin=$1 src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/home/data
mkdir -p "$HOME"
fails=0

# name | exit | wanted text | unwanted text | arguments (split on spaces; @SRC@ is the source
# folder, @WORK@ a scratch folder, @BIN@ the program as started)
while IFS='|' read -r name want text unwanted args; do
    name=$(xargs <<<"$name") want=$(xargs <<<"$want")
    text=${text# } text=${text% } unwanted=${unwanted# } unwanted=${unwanted% }
    args=${args//@SRC@/$src} args=${args//@WORK@/$work} unwanted=${unwanted//@BIN@/$bin}
    # shellcheck disable=SC2086
    out=$("$bin" $args 2>&1)
    rc=$?
    if [ "$rc" != "$want" ] || ! grep -qF -- "$text" <<<"$out" ||
        { [ -n "$unwanted" ] && grep -qF -- "$unwanted" <<<"$out"; }; then
        echo "FAIL $name: exit $rc (wanted $want), output:"
        head -n 8 <<<"$out"
        fails=$((fails + 1))
    else
        echo "ok   $name"
    fi
done <<'EOF'
window too small       | 2 | --window: expected WxH from 480x270 to 16384x16384, such as 1600x900, got '10x10' | | --window 10x10
window too large       | 2 | from 480x270 to 16384x16384 | | --window 16385x900
window one side short  | 2 | got '1600x269' | | --window 1600x269
window not a size      | 2 | got '1600' | | --window 1600
window smallest        | 0 | | expected WxH | --headless --frames 0 --window 480x270 --prefs @WORK@/p.json --assets @SRC@/assets
scene in another case  | 2 | --scene: unknown scene 'home'; did you mean 'Home'? | | --headless --frames 1 --scene home --assets @SRC@/assets
scene names listed     | 2 | The scenes are: Startup, Home, Menu, | did you mean | --headless --frames 1 --scene Nowhere --assets @SRC@/assets
scene names of folders | 2 | Laundry, ClickCheck, DragCheck, Resident, SeeCheck | | --headless --frames 1 --scene nowhere --assets @SRC@/assets --assets @SRC@/tests/fixtures/window
fixture scene, case    | 2 | did you mean 'ClickCheck'? | | --headless --frames 1 --scene clickcheck --assets @SRC@/assets --assets @SRC@/tests/fixtures/window
scene that exists      | 0 | | unknown scene | --headless --frames 1 --prefs @WORK@/p.json --scene ClickCheck --assets @SRC@/assets --assets @SRC@/tests/fixtures/window
help names the program | 0 | Usage: stitchwell [OPTIONS] | @BIN@ | --help
help: frames           | 0 | --frames N | TEXT | --help
help: window           | 0 | --window WxH                window size, 480x270 to 16384x16384 | | --help
help: files            | 0 | --script FILE | FILE:FILE | --help
help: renderer         | 0 | --renderer {auto,software,gpu} | TEXT: | --help
EOF

# A mistyped scene is refused before anything is opened: no preferences, no data folder.
"$bin" --headless --frames 1 --scene home --assets "$src/assets" >/dev/null 2>&1
if [ -z "$(ls -A "$HOME")" ]; then
    echo "ok   a refused scene leaves nothing behind"
else
    echo "FAIL a refused scene leaves nothing behind: $(find "$HOME" | tr '\n' ' ')"
    fails=$((fails + 1))
fi
[ "$fails" -eq 0 ]
