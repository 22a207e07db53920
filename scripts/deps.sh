#!/usr/bin/env bash
# Makes sure the Debian packages a task needs are present: "play" (building and running the
# game, the default), "test" (adds the test tools), "bench" (adds the benchmark library) or
# "package" (adds what checks a Debian package). As root it installs what is missing; as anyone
# else it prints the exact apt-get lines and fails.
set -euo pipefail
PLAY=(build-essential cmake ninja-build pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libpng-dev
      nlohmann-json3-dev libfmt-dev libcli11-dev fonts-dejavu-core fonts-noto-cjk python3-fonttools)
TEST=(libgtest-dev libgmock-dev xvfb xdotool x11-apps clang libclang-rt-14-dev python3 desktop-file-utils appstream
      lintian)
BENCH=(libbenchmark-dev)
PACKAGE=(lintian desktop-file-utils appstream)
case "${1:-play}" in
    play) PKGS=("${PLAY[@]}") ;;
    test) PKGS=("${PLAY[@]}" "${TEST[@]}") ;;
    bench) PKGS=("${PLAY[@]}" "${BENCH[@]}") ;;
    package) PKGS=("${PLAY[@]}" "${PACKAGE[@]}") ;;
    *)
        echo "usage: $0 [play|test|bench|package]" >&2
        exit 2
        ;;
esac
missing=()
for p in "${PKGS[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "Stitchwell needs these Debian packages. Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
