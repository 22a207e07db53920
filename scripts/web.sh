#!/usr/bin/env bash
# Builds Stitchwell for the browser into build/web/ (index.html with its .js, .wasm and .data).
# The libraries come from Debian's own source packages, built once with Debian's emscripten
# into a cache folder outside the work tree and reused while their versions stay the same:
#   SW_WEB_CACHE (default ~/.cache/stitchwell-web).
# With --node it also links build/web-node/stitchwell.js, the same game for node, which plays
# scenarios headless.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
node_too=0
[ "${1:-}" = "--node" ] && node_too=1
jobs=${JOBS:-$(nproc)}
src_pkgs=(libsdl2 libsdl2-image libsdl2-ttf freetype)
bin_pkgs=(emscripten chromium fonts-dejavu-core python3-fonttools nlohmann-json3-dev libfmt-dev libcli11-dev)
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
fi

# How each library is built. SDL2_ttf lays text out with FreeType alone: the game's texts are
# plain Latin, and shaping them cost the first frame hundreds of functions to compile.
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
if [ ! -f "$cache/$key/done" ]; then
    echo "== building the libraries for the web once into $cache/$key"
    rm -rf "$cache/$key"
    mkdir -p "$cache/$key/src" "$prefix/include"
    (cd "$cache/$key/src" && for p in "${src_pkgs[@]}"; do apt-get source -qq --download-only "$p" >/dev/null; done)
    cd "$cache/$key/src"
    for t in *.orig.tar.*; do case "$t" in *ft2demos* | *ft2docs*) continue ;; esac; tar xf "$t"; done
    common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
            -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF)
    lib() {  # lib FOLDER FLAGS...
        local dir=$1
        shift
        emcmake cmake -S "$dir" -B "b-$dir" "${common[@]}" "$@" >"b-$dir.log" 2>&1 &&
            cmake --build "b-$dir" -j "$jobs" >>"b-$dir.log" 2>&1 &&
            cmake --install "b-$dir" >>"b-$dir.log" 2>&1 || { echo "building $dir failed: $PWD/b-$dir.log" >&2; tail -n 20 "b-$dir.log" >&2; exit 1; }
    }
    lib SDL2-* "${sdl_flags[@]}" &
    sdl=$!
    lib freetype-* "${freetype_flags[@]}"
    wait "$sdl"
    lib SDL2_image-* "${image_flags[@]}"
    lib SDL2_ttf-* "${ttf_flags[@]}"
    # Header-only libraries, as Debian installs them.
    cp -r /usr/include/nlohmann /usr/include/fmt /usr/include/CLI "$prefix/include/"
    rm -rf "$cache/$key/src"
    touch "$cache/$key/done"
    cd "$root"
fi
echo "== libraries: $prefix"

# The game's files for the page: the assets, with the web's ads configuration as their ads.json
# (no fill: a player of the page sees no test ads, and the game takes it without being told),
# and the two faces of the font, cut down to the letters a game text can hold. FreeType kerns
# from the font's kern table; the layout tables are for shaping.
out=$root/build/web
cm=$root/build/web-cmake
mkdir -p "$out" "$cm"
rm -rf "$cm/web-assets"
cp -r "$root/assets" "$cm/web-assets"
mkdir -p "$cm/web-assets/fonts"
cp "$root/app/web/ads.json" "$cm/web-assets/ads.json"
for face in DejaVuSans DejaVuSans-Bold; do
    /usr/bin/python3 -m fontTools.subset "/usr/share/fonts/truetype/dejavu/$face.ttf" --output-file="$cm/web-assets/fonts/$face.ttf" \
        --unicodes='U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030-203A,U+20AC,U+2190-2193,U+2713,U+2715' \
        --legacy-kern --drop-tables+=GSUB,GPOS,GDEF,MATH --no-hinting
done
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
cp "$cm/stitchwell.html" "$out/index.html"
cp "$cm/stitchwell.js" "$cm/stitchwell.wasm" "$cm/stitchwell.data" "$out/"
cp "$root/app/web/manifest.webmanifest" "$cm"/page-icons/* "$out/"
stamp=$(cat "$out/stitchwell.wasm" "$out/stitchwell.data" | sha256sum | cut -c1-12)
sed "s/@STAMP@/$stamp/" "$root/app/web/sw.js" >"$out/sw.js"
if [ "$node_too" = 1 ]; then
    mkdir -p "$root/build/web-node"
    cp "$cm/stitchwell-node.js" "$cm/stitchwell-node.wasm" "$root/build/web-node/"
fi
echo "== the page: $out/index.html"
