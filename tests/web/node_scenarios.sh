#!/usr/bin/env bash
# Every scenario played by the web build relinked for node: the same game compiled for the
# browser's machine, run headless on the host's files. Prints "N passed, M failed".
set -uo pipefail
node_js=$1 src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export NODE_PATH=/usr/share/nodejs SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

play() {  # play SCENARIO: one line "ok NAME" or "FAIL NAME: reason"
    local scn=$1 name args=()
    name=${scn#"$src/tests/scenarios/"}
    if [ -f "${scn%.scn}.args" ]; then
        read -r -a args <<<"$(sed "s|@SRC@|$src|g" "${scn%.scn}.args")"
    fi
    local dir
    dir=$(mktemp -d -p "$work")
    local out
    out=$(cd "$dir" && timeout 300 node --no-experimental-fetch "$node_js" --script "$scn" \
        --assets "$src/assets" "${args[@]}" 2>&1)
    if [ $? -eq 0 ] && grep -q '^scenario passed' <<<"$out"; then
        echo "ok   $name"
    else
        echo "FAIL $name: $(grep -m1 -E 'scenario failed|Aborted|RuntimeError|Error' <<<"$out" || tail -n 1 <<<"$out")"
    fi
}
export -f play
export work src node_js
find "$src/tests/scenarios" -name '*.scn' | sort | xargs -P "${JOBS:-$(nproc)}" -I{} bash -c 'play "$1"' _ {} >"$work/results"
# A check that fails is reported as failed at its line: the runner throws and catches it, as
# the engine's guard does a handler's fault, so this fails where the build cannot catch.
printf 'expect scene ClickCheck\ntap NoSuchButton\n' >"$work/fails.scn"
out=$(cd "$work" && node --no-experimental-fetch "$node_js" --script "$work/fails.scn" \
    --assets "$src/tests/fixtures/window" --scene ClickCheck 2>&1)
if grep -q "^scenario failed: .*fails.scn:2: no object named 'NoSuchButton'" <<<"$out"; then
    echo "ok   a failing check is caught and reported" >>"$work/results"
else
    echo "FAIL a failing check is caught and reported: $(tail -n 1 <<<"$out")" >>"$work/results"
fi
cat "$work/results"
passed=$(grep -c '^ok' "$work/results")
failed=$(grep -c '^FAIL' "$work/results")
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
