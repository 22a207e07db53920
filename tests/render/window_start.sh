#!/usr/bin/env bash
# Starts the real windowed game as a player does (the start-up scene, no flag but where its files
# are) under Xvfb. Its first frame comes before the objects that live for the whole run, which
# then come and work through the hand-over to Home: the ads start and load, the sound device
# opens, and the back key (Escape) on Home opens the exit panel, which dims the screen.
set -euo pipefail
bin=$1 src=$2
. "$(dirname "$0")/xvfb.sh"
start_display 1280x720
"$bin" --assets "$src/assets" --prefs "$work/prefs.json" --log "$work/log.txt" --frames 900 \
    >/dev/null 2>"$work/err.txt" &
game=$!
win=$(xdotool search --sync --onlyvisible --name Stitchwell | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$win")"
# The mean brightness of the window's picture, 0 to 255.
brightness() {
    xwd -root -silent >"$work/screen.xwd"
    python3 - "$src/tests/render" "$work/screen.xwd" "$X" "$Y" "$WIDTH" "$HEIGHT" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from screen_check import read_xwd
x, y, w, h = map(int, sys.argv[3:7])
_, _, rgb = read_xwd(sys.argv[2])
seen = [sum(rgb(x + i, y + j)) / 3 for i in range(8, w - 8, 16) for j in range(8, h - 8, 16)]
print(round(sum(seen) / len(seen)))
PY
}
# Start-up hands over to Home after a second; its door opens in the next.
sleep 3.5
home=$(brightness)
xdotool key --window "$win" Escape
sleep 1.5
panel=$(brightness)
fail() {
    echo "window start: $1" >&2
    cat "$work/log.txt" "$work/err.txt" >&2
    exit 1
}
for line in "SingleAdvertisementHandler - network Tarnvale.Ads.Api.NullAdNetwork" \
    "HandleInterstitialLoaded event received" "HandleAdLoaded event received"; do
    grep -qx "$line" "$work/log.txt" || fail "no '$line' in the log: the ads did not start"
done
if grep -qi "error" "$work/log.txt"; then fail "an error line in the log"; fi
if grep -q "no sound" "$work/err.txt"; then fail "the sound device did not open"; fi
# The panel's dimming takes a good part of the light away.
if [ $((panel * 10)) -gt $((home * 8)) ]; then
    fail "Escape on Home did not dim it with the exit panel (brightness $home before, $panel after)"
fi
echo "window start: the run-long objects came: ads loaded, sound open, the exit panel dims Home ($home -> $panel)"
