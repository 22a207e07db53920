# Sourced by the install tests: a scratch folder, ok/fail lines counted in $fails, and the
# installed program ($installed, set by the test) run as a person starts it.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
ok() { echo "ok   $1"; }
fail() { echo "FAIL $1"; fails=$((fails + 1)); }

# From an empty working folder, with nothing saying where its data is.
run() {
    mkdir -p "$work/cwd"
    (cd "$work/cwd" && env -u SW_ASSETS SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        HOME="$work/home" XDG_DATA_HOME="$work/home/data" "$installed" "$@" 2>&1)
}

# plays WHAT: the installed program plays a scenario to its end.
plays() {
    local scenario=$src/tests/scenarios/flow/road_to_operation_room.scn out
    if out=$(run --script "$scenario") && grep -q "scenario passed" <<<"$out"; then
        ok "$1 plays $(basename "$scenario")"
    else
        fail "$1 plays $(basename "$scenario"):"; tail -n 8 <<<"$out"
    fi
}
