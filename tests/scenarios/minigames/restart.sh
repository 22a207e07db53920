#!/usr/bin/env bash
# An unlock bought with a video stays when the game is started again with the same preferences
# file: NAME_video.scn unlocks it, restart/NAME_after_restart.play finds it free.
#   restart.sh BINARY SOURCE_DIR NAME      (NAME: dressup, stickers)
set -euo pipefail
bin=$1 src=$2 name=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
here="$src/tests/scenarios/minigames"
"$bin" --script "$here/${name}_video.scn" --assets "$src/assets" --prefs "$work/prefs.json"
"$bin" --script "$here/restart/${name}_after_restart.play" --assets "$src/assets" --prefs "$work/prefs.json"
