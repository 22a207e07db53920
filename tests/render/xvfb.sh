# Sourced by the window tests: a display of their own under Xvfb, taken down at exit after the
# game (whose pid the test puts in $game), and a scratch folder $work removed with it.
#   start_display 1280x720
work=$(mktemp -d)
game="" xvfb=""
stop() {  # the game first, while its display is still there; then the display
    if [ -n "$game" ]; then
        kill "$game" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$game" 2>/dev/null || true
    fi
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap stop EXIT
start_display() {
    # Xvfb picks a free display itself and writes its number to fd 3.
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -n 1 "$work/display")" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
    for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
}
