#!/usr/bin/env bash
# What a child did stays when the game is started again with the same preferences file, until
# a grown-up starts again from the grown-ups' settings:
#   1. surgery/patient0_success.scn treats patient 0, minigames/dressup_video.scn unlocks the hat
#   2. restart/kept.play finds patient 1 open and the hat free, then a grown-up starts again
#   3. restart/started_again.play finds patient 1 locked and the hat behind its video again
#   restart.sh BINARY SOURCE_DIR
set -euo pipefail
bin=$1 src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
scenarios="$src/tests/scenarios"
play() {  # play FILE: with its .args beside it, on the one preferences file
    local args=()
    if [ -f "${1%.*}.args" ]; then read -r -a args <<<"$(sed "s|@SRC@|$src|g" "${1%.*}.args")"; fi
    "$bin" --script "$1" --assets "$src/assets" --prefs "$work/prefs.json" "${args[@]}"
}
play "$scenarios/surgery/patient0_success.scn"
play "$scenarios/minigames/dressup_video.scn"
play "$scenarios/grownups/restart/kept.play"
play "$scenarios/grownups/restart/started_again.play"
