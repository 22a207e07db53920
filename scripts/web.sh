#!/usr/bin/env bash
# Builds Stitchwell for the browser into build/web/ (index.html with its .js, .wasm and .data).
# The libraries come from Debian's own source packages, built once with Debian's emscripten
# into a cache folder outside the work tree and reused while their versions stay the same:
#   SW_WEB_CACHE (default ~/.cache/stitchwell-web).
# With --node (the tests' build) it also links build/web-node/stitchwell.js, the same game for
# node, which plays scenarios headless, and readies the page's second test browser: Debian's
# firefox-esr (installed as root; without it that part of the page test is skipped) and the
# WebSocket client pinned in tests/web/package.json (npm ci, checked against its lock file).
# As root, where no deb-src entries are configured, it writes one file:
# /etc/apt/sources.list.d/stitchwell-src.sources (deb-src lines for the archive already
# configured, same URIs, suites and keys; delete it to undo), and runs apt-get update.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
node_too=0
[ "${1:-}" = "--node" ] && node_too=1
jobs=${JOBS:-$(nproc)}
src_pkgs=(libsdl2 libsdl2-image libsdl2-ttf freetype)
bin_pkgs=(emscripten chromium fonts-dejavu-core fonts-noto-cjk python3-fonttools nlohmann-json3-dev libfmt-dev libcli11-dev)
export NODE_PATH=/usr/share/nodejs EM_NODE_JS_FLAGS=--no-experimental-fetch

src_list=/etc/apt/sources.list.d/stitchwell-src.sources
have_src() { [ -f "$src_list" ] || grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/ ; }
missing=()
for p in "${bin_pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "$(id -u)" -ne 0 ] && { [ ${#missing[@]} -gt 0 ] || ! have_src; }; then
    echo "The web build needs Debian's emscripten, chromium and the library sources. As root run:" >&2
    have_src || echo "  sed 's/^Types: deb\$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > $src_list" >&2
    echo "  apt-get update" >&2
    [ ${#missing[@]} -gt 0 ] && echo "  apt-get install -y ${missing[*]}" >&2
    echo "then run $0 again." >&2
    exit 1
fi
if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    if ! have_src; then
        # Source entries for the archive already configured: same URIs, suites and keys.
        if [ -f /etc/apt/sources.list.d/debian.sources ]; then
            sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$src_list"
        else
            grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >/etc/apt/sources.list.d/stitchwell-src.list
            src_list=/etc/apt/sources.list.d/stitchwell-src.list
        fi
        apt-get update -qq
    fi
    if [ ${#missing[@]} -gt 0 ]; then
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    fi
    if [ "$node_too" = 1 ]; then
        extra=()
        dpkg-query -W -f='${Status}' firefox-esr 2>/dev/null | grep -q "install ok installed" || extra+=(firefox-esr)
        command -v npm >/dev/null || extra+=(npm)
        if [ ${#extra[@]} -gt 0 ]; then
            echo "== installing what the page tests' second browser needs: ${extra[*]}"
            apt-get install -y -qq --no-install-recommends "${extra[@]}" >/dev/null ||
                echo "could not install ${extra[*]}: the page tests' Firefox part is skipped" >&2
        fi
    fi
fi
if [ "$node_too" = 1 ]; then
    if command -v npm >/dev/null; then
        [ -f tests/web/node_modules/ws/package.json ] ||
            (cd tests/web && npm ci --no-audit --no-fund --ignore-scripts >npm.log 2>&1 && rm -f npm.log) ||
            echo "the page tests' WebSocket client did not install (tests/web/npm.log): their Firefox part is skipped" >&2
    else
        echo "no npm here (apt-get install npm): the page tests' Firefox part is skipped" >&2
    fi
fi

# How each library is built. SDL2_ttf lays text out with FreeType alone: the game's scripts
# (Latin, Cyrillic, Japanese kana and kanji) need no shaping, and shaping cost the first frame
# hundreds of functions to compile.
sdl_flags=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF)
freetype_flags=(-DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON)
image_flags=(-DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON
             -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF
             -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF
             -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF)
ttf_flags=(-DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF)

# The cache key: the source versions, the compiler's and the libraries' build flags (a cache
# built another way is not reused).
key=$(for p in "${src_pkgs[@]}"; do apt-cache showsrc --only-source "$p" 2>/dev/null | sed -n 's/^Version: //p' | head -n1; done
      dpkg-query -W -f='${Version}' emscripten
      echo "${sdl_flags[*]} | ${freetype_flags[*]} | ${image_flags[*]} | ${ttf_flags[*]}")
key=$(printf '%s\n' "$key" | sha256sum | cut -c1-16)
cache=${SW_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/stitchwell-web}
prefix=$cache/$key/prefix
# Builds of the libraries never meet: one takes the cache's lock and the others wait for it (and
# then find the libraries built), and each builds into a folder of its own that becomes the
# cache's only when it is whole, so a build that stops halfway leaves nothing half made.
mkdir -p "$cache"
exec 9>"$cache/.lock"
if ! flock -n 9; then
    echo "== waiting for another build of the web libraries to finish (it holds $cache/.lock)"
    flock 9
fi
if [ ! -f "$cache/$key/done" ]; then
    started=$SECONDS
    echo "== building the libraries for the web once into $cache/$key"
    echo "   (SDL2, FreeType, SDL2_image, SDL2_ttf from Debian's sources: about 2 minutes on 4 cores, later builds reuse them)"
    work=$(mktemp -d "$cache/$key.building-XXXXXX")
    trap 'rm -rf "$work"' EXIT
    wprefix=$work/prefix
    mkdir -p "$work/src" "$wprefix/include"
    echo "   downloading the sources: ${src_pkgs[*]}"
    (cd "$work/src" && for p in "${src_pkgs[@]}"; do apt-get source -qq --download-only "$p" >>apt.log 2>&1 ||
        { echo "apt-get source $p failed:" >&2; tail -n 20 apt.log >&2; exit 1; }; done)
    cd "$work/src"
    for t in *.orig.tar.*; do case "$t" in *ft2demos* | *ft2docs*) continue ;; esac; tar xf "$t"; done
    common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$wprefix" -DCMAKE_PREFIX_PATH="$wprefix"
            -DCMAKE_FIND_ROOT_PATH="$wprefix" -DBUILD_SHARED_LIBS=OFF)
    lib() {  # lib FOLDER FLAGS...
        local dir=$1 t=$SECONDS
        shift
        echo "   building $dir"
        emcmake cmake -S "$dir" -B "b-$dir" "${common[@]}" "$@" >"b-$dir.log" 2>&1 &&
            cmake --build "b-$dir" -j "$jobs" >>"b-$dir.log" 2>&1 &&
            cmake --install "b-$dir" >>"b-$dir.log" 2>&1 || { echo "building $dir failed:" >&2; tail -n 20 "b-$dir.log" >&2; exit 1; }
        echo "   built $dir in $((SECONDS - t)) s"
    }
    lib SDL2-* "${sdl_flags[@]}" &
    sdl=$!
    lib freetype-* "${freetype_flags[@]}"
    wait "$sdl"
    lib SDL2_image-* "${image_flags[@]}"
    lib SDL2_ttf-* "${ttf_flags[@]}"
    # Header-only libraries, as Debian installs them.
    cp -r /usr/include/nlohmann /usr/include/fmt /usr/include/CLI "$wprefix/include/"
    cd "$root"
    rm -rf "$work/src"
    # The libraries' own files that name where they were installed name the cache's folder.
    grep -rlI -- "$work" "$wprefix" | while read -r f; do sed -i "s|$work|$cache/$key|g" "$f"; done
    touch "$work/done"
    rm -rf "$cache/$key"  # a folder left by a build of older scripts, never finished
    mv "$work" "$cache/$key"
    trap - EXIT
    echo "== the libraries took $((SECONDS - started)) s"
fi
flock -u 9
echo "== libraries: $prefix"

# The game's files for the page: the assets, with the web's ads configuration as their ads.json
# (no fill: a player of the page sees no test ads, and the game takes it without being told),
# and the fonts cut down to the letters of the text table (scripts/cut_fonts.py).
out=$root/build/web
cm=$root/build/web-cmake
mkdir -p "$out" "$cm"
# Two builds of the page in one checkout (./test beside ./play --web) take turns.
exec 8>"$root/build/web.lock"
if ! flock -n 8; then
    echo "== waiting for another build of the page in this checkout to finish"
    flock 8
fi
rm -rf "$cm/web-assets"
cp -r "$root/assets" "$cm/web-assets"
cp "$root/app/web/ads.json" "$cm/web-assets/ads.json"
/usr/bin/python3 "$root/scripts/cut_fonts.py" "$root/assets/text" "$cm/web-assets/fonts"
# A build folder configured against another cache would keep finding that cache's libraries.
if [ -f "$cm/CMakeCache.txt" ] && [ "$(cat "$cm/libraries" 2>/dev/null)" != "$prefix" ]; then
    rm -rf "$cm/CMakeCache.txt" "$cm/CMakeFiles"
fi
echo "$prefix" >"$cm/libraries"
emcmake cmake -S "$root" -B "$cm" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DSW_BENCH=OFF >"$cm/configure.log" 2>&1 ||
    { tail -n 30 "$cm/configure.log" >&2; exit 1; }
targets=(stitchwell)
[ "$node_too" = 1 ] && targets+=(stitchwell-node)
cmake --build "$cm" -j "$jobs" --target "${targets[@]}"
# Made anew each time: nothing of an earlier build is left for the service worker to keep.
rm -rf "$out"
mkdir -p "$out"
cp "$cm/stitchwell.html" "$out/index.html"
cp "$cm/stitchwell.js" "$cm/stitchwell.wasm" "$cm/stitchwell.data" "$out/"
cp "$root/app/web/manifest.webmanifest" "$cm"/page-icons/* "$out/"
node "$root/scripts/web-files.js" "$out" "$root/app/web/sw.js"
if [ "$node_too" = 1 ]; then
    mkdir -p "$root/build/web-node"
    cp "$cm/stitchwell-node.js" "$cm/stitchwell-node.wasm" "$root/build/web-node/"
fi
echo "== the page: $out/index.html"
