#!/usr/bin/env bash
# The Debian package: made by cpack from a build (or given), checked by lintian, its
# dependencies held against what the program links, then unpacked into a scratch root
# (dpkg -x) and played from there with the unpacked program and data.
#   deb_test.sh BUILD_DIR|PACKAGE.deb SOURCE_DIR
set -uo pipefail
what=$1 src=$(cd "$2" && pwd)
. "$(dirname "$0")/common.sh"
for tool in lintian:lintian dpkg-shlibdeps:dpkg-dev desktop-file-validate:desktop-file-utils; do
    command -v "${tool%%:*}" >/dev/null || { echo "FAIL ${tool%%:*} is missing (Debian package ${tool#*:})"; exit 1; }
done

if [[ $what == *.deb ]]; then
    deb=$what
else
    if ! out=$(cd "$what" && cpack -G DEB -B "$work/package" 2>&1); then
        echo "FAIL cpack -G DEB:"; tail -n 20 <<<"$out"; exit 1
    fi
    deb=$(ls "$work"/package/stitchwell_*.deb)
    ok "cpack -G DEB: $(basename "$deb")"
fi

# lintian: no error; warnings are shown.
lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1
rc=$?
grep -v "running with root privileges" "$work/lintian.txt" | sed 's/^/     /'
[ "$rc" = 0 ] && ok "lintian: no errors" || fail "lintian: exit $rc"

# Every library the program links comes from a package the .deb depends on, and the fonts too.
root=$work/root
dpkg -x "$deb" "$root"
bin=$root/usr/games/stitchwell
depends=$(dpkg-deb -f "$deb" Depends)
echo "     Depends: $depends"
names=" $(tr ',' '\n' <<<"$depends" | awk '{print $1}' | tr '\n' ' ')"
for lib in $(objdump -p "$bin" | awk '/NEEDED/ {print $2}'); do
    path=$(ldconfig -p | awk -v l="$lib" '$1 == l {print $NF; exit}')
    # dpkg knows a file by the path its package gave it (/lib or /usr/lib).
    pkg=""
    for p in "$path" "$(readlink -f "$path")" "${path/#\/lib\//\/usr\/lib\/}"; do
        pkg=$(dpkg -S "$p" 2>/dev/null | head -n 1 | cut -d: -f1)
        [ -n "$pkg" ] && break
    done
    if [ -z "$pkg" ] || [[ $names != *" $pkg "* ]]; then
        fail "$lib ($path, package '${pkg:-none}') is not among the dependencies"
    fi
done
grep -q "fonts-dejavu-core" <<<"$depends" && ok "the dependencies cover every linked library and the fonts" ||
    fail "fonts-dejavu-core is not among the dependencies"
! grep -q "libsdl2-image" <<<"$depends" && ok "no SDL_image package: its SVG rasteriser is linked in" ||
    fail "libsdl2-image among the dependencies though the program links its archive"

# Played from the unpacked root, as a person starts it.
installed="$bin"
plays "the unpacked game"
rm "$root/usr/share/stitchwell/scenes/Menu.json"
out=$(run --headless --frames 1 --scene Menu)
grep -qF "unknown scene 'Menu'" <<<"$out" && ok "the unpacked game reads the unpacked data" ||
    fail "the unpacked game reads the unpacked data: $(head -n 3 <<<"$out")"
grep -qx "Exec=/usr/games/stitchwell" "$root/usr/share/applications/org.stitchwell.Stitchwell.desktop" &&
    ok "the menu entry starts /usr/games/stitchwell" || fail "the menu entry's Exec"

[ "$fails" -eq 0 ]
