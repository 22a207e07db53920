#!/usr/bin/env bash
# Starts the real windowed game under Xvfb on a fixture scene, clicks its button with a real X
# pointer event and looks for the line the button's binding writes.
set -euo pipefail
bin=$1 src=$2
. "$(dirname "$0")/xvfb.sh"
start_display 1280x720
"$bin" --assets "$src/assets" --assets "$src/tests/fixtures/window" --scene ClickCheck \
    --prefs "$work/prefs.json" --log "$work/log.txt" --frames 1200 >/dev/null 2>&1 &
game=$!
win=$(xdotool search --sync --onlyvisible --name Stitchwell | head -n 1)
sleep 0.5
# The button sits in the middle of the picture, whatever size the window got on this screen.
eval "$(xdotool getwindowgeometry --shell "$win")"
# The default window fits this 1280x720 screen with room for a title bar.
if [ "$WIDTH" -gt 1280 ] || [ $((HEIGHT + 48)) -gt 720 ]; then
    echo "window click: a ${WIDTH}x${HEIGHT} window does not fit a 1280x720 screen" >&2
    exit 1
fi
xdotool mousemove --window "$win" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
for _ in $(seq 50); do
    if grep -qx "button pressed by a real pointer" "$work/log.txt" 2>/dev/null; then
        echo "window click: the button's binding ran"
        exit 0
    fi
    sleep 0.1
done
echo "window click: no log line from the button after a real click" >&2
exit 1
