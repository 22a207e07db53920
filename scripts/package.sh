#!/usr/bin/env bash
# Makes the Debian package build/package/deb/stitchwell_VERSION_ARCH.deb: a Release build
# with Debian's hardening flags, packed by cpack (the program in /usr/games, its data in
# /usr/share/stitchwell, the fonts from fonts-dejavu-core), checked by lintian and by the same
# test ./test runs: unpacked into a scratch root and played from there. JOBS=N limits the jobs.
# Install it with: sudo apt install ./build/package/deb/stitchwell_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package
jobs=${JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]{0,3}$ ]]; then
    echo "JOBS must be a whole number of parallel jobs from 1 to 9999, got '$jobs'" >&2
    exit 2
fi
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DSW_TESTS=OFF -DSW_BENCH=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build build/package -j "$jobs"
rm -rf build/package/deb
(cd build/package && cpack -G DEB >/dev/null)
deb=$(ls build/package/deb/stitchwell_*.deb)
tests/install/deb_test.sh "$deb" .
echo "== the package: $deb ($(du -h "$deb" | cut -f1))"
