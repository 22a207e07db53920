#!/usr/bin/env bash
# A prop unlocked by a video stays unlocked when the game is started again with the same
# preferences file: one run unlocks it, a second run finds it free.
set -euo pipefail
bin=$1 src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
here="$src/tests/scenarios/minigames"
"$bin" --script "$here/dressup_video.scn" --assets "$src/assets" --prefs "$work/prefs.json"
"$bin" --script "$here/restart/dressup_after_restart.play" --assets "$src/assets" --prefs "$work/prefs.json"
