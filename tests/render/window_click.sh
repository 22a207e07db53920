#!/usr/bin/env bash
# Starts the real windowed game under Xvfb on a fixture scene, clicks its button with a real X
# pointer event and looks for the line the button's binding writes.
set -euo pipefail
bin=$1 src=$2
work=$(mktemp -d)
trap 'kill $game $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
disp=":$((90 + RANDOM % 400))"
Xvfb "$disp" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$disp SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
"$bin" --assets "$src/assets" --assets "$src/tests/fixtures/window" --scene ClickCheck \
    --prefs "$work/prefs.json" --log "$work/log.txt" --frames 1200 >/dev/null 2>&1 &
game=$!
win=$(xdotool search --sync --onlyvisible --name Stitchwell | head -n 1)
sleep 0.5
xdotool mousemove --window "$win" 640 360 click 1
for _ in $(seq 50); do
    if grep -qx "button pressed by a real pointer" "$work/log.txt" 2>/dev/null; then
        echo "window click: the button's binding ran"
        exit 0
    fi
    sleep 0.1
done
echo "window click: no log line from the button after a real click" >&2
exit 1
