#!/usr/bin/env bash
# ./play's own arguments, with the game built already: a build folder whose only target is the
# test build's program stands in for build/release, so nothing is compiled here.
#   play_test.sh PROGRAM SOURCE_DIR
set -uo pipefail
bin=$1 src=$2
. "$(dirname "$0")/check.sh"
build=$work/build
mkdir -p "$build"
printf 'build stitchwell: phony\n' >"$build/build.ninja"
# The options ./play configures with, so it takes the folder as configured.
sed -n 's/^configure=(\(.*\))$/\1/p' "$src/play" >"$build/play-options"
ln -s "$bin" "$build/stitchwell"
export SW_PLAY_BUILD=$build SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=$work/home
mkdir -p "$HOME" "$work/empty"
# A folder of the player's own: one scene of its own in its build list.
mine=$work/mine
mkdir -p "$mine/scenes"
cp "$src/tests/fixtures/window/scenes/ClickCheck.json" "$mine/scenes/"
echo '{"scenes": ["ClickCheck"]}' >"$mine/scenes/build.json"

check "a folder that is not there" 2 "./play: --assets $work/none: no such folder" -- "$src/play" --assets "$work/none"
check "a folder with no game in it" 2 "./play: --assets $work/empty: there is no scenes/build.json in it" \
    -- "$src/play" --assets "$work/empty"
check "--assets=DIR alike" 2 "there is no scenes/build.json in it" -- "$src/play" "--assets=$work/empty"
check "--assets with no folder" 2 "./play: --assets needs a folder" -- "$src/play" --headless --assets
# The player's folder comes first: its build list is the one read, its scenes the ones checked.
check "the player's folder first" 0 "1 scenes checked" -- "$src/play" --check-scenes --assets "$mine"
check "the player's folder first (=)" 0 "scene ok: ClickCheck" -- "$src/play" --check-scenes "--assets=$mine"
# The game's own folder fills in: pictures the player's folder lacks are found there.
check "the game's folder fills in" 0 "" -- "$src/play" --headless --frames 2 --scene ClickCheck \
    --assets "$mine" --prefs "$work/p.json"
check "without --assets, the game's own" 0 "scenes checked" -- "$src/play" --check-scenes
check "other arguments go to the game" 2 "--scene: unknown scene 'home'; did you mean 'Home'?" \
    -- "$src/play" --headless --scene home
[ "$fails" -eq 0 ]
