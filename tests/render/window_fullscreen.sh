#!/usr/bin/env bash
# The real windowed game under Xvfb on a 1280x800 screen with no window manager, as on a bare X
# session or a kiosk: the window opens at 1280x720 because that fits, and after every F11 the
# picture fills what the window really is on the screen (read back from the X server, not from
# the game), and a click in its middle still reaches the button drawn there.
set -euo pipefail
bin=$1 src=$2
. "$(dirname "$0")/xvfb.sh"
start_display 1280x800
"$bin" --assets "$src/assets" --assets "$src/tests/fixtures/window" --scene ClickCheck \
    --prefs "$work/prefs.json" --log "$work/log.txt" --frames 3600 >/dev/null 2>&1 &
game=$!
win=$(xdotool search --sync --onlyvisible --name Stitchwell | head -n 1)

geometry() { eval "$(xdotool getwindowgeometry --shell "$win")"; }
# Waits for the window to be WxH ("" for any other size than the one it has now).
settle() {
    local want=$1 before
    geometry
    before="${WIDTH}x${HEIGHT}"
    for _ in $(seq 40); do
        geometry
        if [ -n "$want" ] && [ "${WIDTH}x${HEIGHT}" = "$want" ]; then break; fi
        if [ -z "$want" ] && [ "${WIDTH}x${HEIGHT}" != "$before" ]; then break; fi
        sleep 0.1
    done
    sleep 0.5  # a few frames drawn at that size
    geometry
}
look() {  # look WHAT: the picture against the window's real place and size
    xwd -root -silent >"$work/screen.xwd"
    if ! out=$(python3 "$src/tests/render/screen_check.py" "$work/screen.xwd" "$X" "$Y" "$WIDTH" "$HEIGHT"); then
        echo "window fullscreen: $1: $out" >&2
        exit 1
    fi
    echo "window fullscreen: $1: ${WIDTH}x${HEIGHT} at $X,$Y, the picture fills it"
}
click_reaches_button() {  # a click in the middle of the window writes the button's line
    local before
    before=$(grep -c "button pressed by a real pointer" "$work/log.txt" || true)
    xdotool mousemove --window "$win" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
    for _ in $(seq 30); do
        [ "$(grep -c "button pressed by a real pointer" "$work/log.txt" || true)" -gt "$before" ] && return 0
        sleep 0.1
    done
    echo "window fullscreen: $1: a click in the middle of the picture did not reach the button" >&2
    exit 1
}

settle 1280x720
if [ "${WIDTH}x${HEIGHT}" != 1280x720 ]; then
    echo "window fullscreen: the window opened at ${WIDTH}x${HEIGHT} on a 1280x800 screen, where 1280x720 fits" >&2
    exit 1
fi
look "at the start"
for round in 1 2; do
    xdotool key --window "$win" F11
    settle ""
    look "full screen ($round)"
    click_reaches_button "full screen ($round)"
    xdotool key --window "$win" F11
    settle 1280x720
    look "back in the window ($round)"
    click_reaches_button "back in the window ($round)"
done
