#!/usr/bin/env bash
# `cmake --install` into a scratch prefix, then the installed game played from there: from an
# empty working folder, with no flag or variable naming its data, while the source tree it was
# built from is still on the disk (the installed program must keep to its own copy).
#   install_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1 src=$(cd "$2" && pwd)
. "$(dirname "$0")/common.sh"
# A space in the prefix, as in a home folder named by a person: the menu entry must quote it.
prefix="$work/a prefix"
id=org.stitchwell.Stitchwell

if ! out=$(cmake --install "$build" --prefix "$prefix" 2>&1); then
    echo "FAIL cmake --install:"; tail -n 20 <<<"$out"; exit 1
fi
ok "cmake --install --prefix"

missing=()
for f in bin/stitchwell share/stitchwell/scenes/build.json share/stitchwell/patients.json \
    share/stitchwell/art/icon.svg share/stitchwell/fonts/DejaVuSans.ttf share/stitchwell/fonts/DejaVuSans-Bold.ttf \
    share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg \
    share/man/man6/stitchwell.6.gz share/doc/stitchwell/copyright share/doc/stitchwell/changelog.gz; do
    [ -f "$prefix/$f" ] || missing+=("$f")
done
[ ${#missing[@]} -eq 0 ] && ok "the installed files" || fail "the installed files: missing ${missing[*]}"
notes=$(find "$prefix/share/stitchwell" -name '*.md')
[ -z "$notes" ] && ok "no notes for artists among the data" || fail "notes among the data: $notes"

# Every theme size a PNG of that size (its header says so).
for dir in "$prefix"/share/icons/hicolor/*x*/; do
    size=$(basename "$dir")
    png=$dir/apps/$id.png
    got=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "no PNG")' "$png" 2>&1)
    [ "$got" = "$size" ] || fail "icon $size: $got"
done
sizes=$(ls "$prefix/share/icons/hicolor" | grep -c x)
[ "$sizes" -ge 8 ] && ok "$sizes icon sizes" || fail "only $sizes icon sizes"

desktop=$prefix/share/applications/$id.desktop
grep -qxF "Exec=\"$prefix/bin/stitchwell\"" "$desktop" && ok "the menu entry starts the installed program" ||
    fail "the menu entry's Exec: $(grep ^Exec "$desktop")"
for tool in desktop-file-validate:desktop-file-utils appstreamcli:appstream; do
    command -v "${tool%%:*}" >/dev/null || { fail "${tool%%:*} is missing (Debian package ${tool#*:})"; }
done
if out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ]; then ok "desktop-file-validate"
else fail "desktop-file-validate: $out"; fi
if out=$(appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" 2>&1); then
    ok "appstreamcli validate --no-net"
else fail "appstreamcli validate --no-net: $out"; fi

# Played from there, as a person starts it: nothing says where the data is.
installed="$prefix/bin/stitchwell"
plays "the installed game"
if out=$(run --check-scenes) && grep -q "scenes checked" <<<"$out"; then ok "the installed scenes check"
else fail "the installed scenes check:"; tail -n 5 <<<"$out"; fi
# Its own copy, not the tree it was built from: a scene taken out of the installed data is gone.
rm "$prefix/share/stitchwell/scenes/Menu.json"
out=$(run --headless --frames 1 --scene Menu)
if grep -qF "unknown scene 'Menu'" <<<"$out"; then ok "the installed game reads its installed data"
else fail "the installed game reads its installed data: $(head -n 3 <<<"$out")"; fi

[ "$fails" -eq 0 ]
