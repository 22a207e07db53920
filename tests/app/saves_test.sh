#!/usr/bin/env bash
# Where the game's preferences cannot be saved, the game still starts, never writes where it may
# not (a read-only file or folder, the working folder), says once that changes will not be kept,
# and a save that still fails at exit is named and fails the run. The cases that need a read-only
# or a full file system make one in a mount namespace of their own (root only; else skipped).
set -uo pipefail
bin=$(realpath "$1") src=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
run=(--headless --frames 30 --assets "$src/assets")
say() { echo "$1 $2"; [ "$1" = ok ] || [ "$1" = skip ] || fails=$((fails + 1)); }
# expect NAME WANT_RC TEXT OUTPUT RC
expect() {
    if [ "$5" != "$2" ] || ! grep -qF -- "$3" <<<"$4"; then
        say FAIL "$1: exit $5 (wanted $2) without \"$3\":"
        tail -n 5 <<<"$4"
    else
        say ok "$1"
    fi
}
stored='{"version": 1, "values": {"Money": {"int": 40}}}'
# A private mount namespace, so the read-only and full file systems vanish with the run.
mounts=yes
unshare -m true 2>/dev/null || mounts=

# A read-only preferences file: read (its value is there), never written, and said once.
mkdir -p "$work/ro-file"
printf '%s' "$stored" >"$work/ro-file/prefs.json"
chmod 444 "$work/ro-file/prefs.json"
printf 'expect pref Money 40\nexpect state prefs.notice "%s"\n' \
    "Your progress will not be kept this time: the game cannot save here." >"$work/ro.scn"
out=$("$bin" --script "$work/ro.scn" --assets "$src/assets" --prefs "$work/ro-file/prefs.json" 2>&1)
expect "read-only file" 0 "prefs.json is read-only; changes will not be kept" "$out" $?
if [ "$(cat "$work/ro-file/prefs.json")" = "$stored" ] && [ "$(stat -c %a "$work/ro-file/prefs.json")" = 444 ] &&
    [ "$(ls "$work/ro-file" | grep -v "^prefs.json.lock$")" = prefs.json ]; then
    say ok "read-only file left as it was"
else
    say FAIL "read-only file left as it was: $(stat -c %a "$work/ro-file/prefs.json") $(ls "$work/ro-file")"
fi
[ "$(grep -c "changes will not be kept" <<<"$out")" = 1 ] && say ok "said once" ||
    say FAIL "said once: $(grep -c "changes will not be kept" <<<"$out") times"

# A folder on a read-only file system, with and without a lock file from an earlier run.
if [ -n "$mounts" ]; then
    for lock in without with; do
        d=$work/ro-folder-$lock
        mkdir -p "$d"
        printf '%s' "$stored" >"$d/prefs.json"
        [ $lock = with ] && : >"$d/prefs.json.lock"
        before=$(ls -l "$d")
        out=$(unshare -m sh -c 'mount --bind -o ro "$1" "$1" && shift && exec "$@"' _ "$d" \
            "$bin" "${run[@]}" --prefs "$d/prefs.json" 2>&1)
        expect "read-only folder, $lock a lock file" 0 "changes will not be kept" "$out" $?
        if grep -q "close it first" <<<"$out" || [ "$(ls -l "$d")" != "$before" ]; then
            say FAIL "read-only folder, $lock a lock file: $(grep stitchwell: <<<"$out")"
        fi
    done
else
    say skip "read-only folder: no mount namespace here"
fi

# A data folder that cannot be made: played in memory, never in the working folder.
mkdir -p "$work/cwd"
: >"$work/home-is-a-file"
out=$(cd "$work/cwd" && env -u XDG_DATA_HOME HOME="$work/home-is-a-file" "$bin" "${run[@]}" 2>&1)
expect "data folder cannot be made" 0 "cannot create the folder $work/home-is-a-file/.local/share/Stitchwell" "$out" $?
[ -z "$(ls -A "$work/cwd")" ] && say ok "nothing written in the working folder" ||
    say FAIL "nothing written in the working folder: $(ls -A "$work/cwd")"

# A full disk: the old file stays, and at exit the run says what was not saved and where, and
# fails, both headless and in a scenario (which itself passed).
if [ -n "$mounts" ]; then
    printf 'until scene Home within 3\n' >"$work/full.scn"
    for how in headless scenario; do
        d=$work/full-$how
        mkdir -p "$d"
        what=("${run[@]}")
        [ $how = scenario ] && what=(--script "$work/full.scn" --assets "$src/assets")
        out=$(unshare -m sh -c 'mount -t tmpfs -o size=16k tmpfs "$1" && printf "%s" "$2" >"$1/prefs.json" &&
                dd if=/dev/zero of="$1/fill" bs=1k count=64 2>/dev/null; d=$1; shift 2; "$@"; rc=$?
                cat "$d/prefs.json" >"$d.after"; exit $rc' _ "$d" "$stored" \
            "$bin" "${what[@]}" --prefs "$d/prefs.json" 2>&1)
        expect "disk full at exit ($how)" 1 \
            "stitchwell: not saved: 4 changed values (BGMVolume, FIRST_LAUNCHED_KEY, SetVolume, SoundVolume) could not be written to $d/prefs.json (cannot write $d/prefs.json.tmp-" \
            "$out" $?
        [ "$(cat "$d.after" 2>/dev/null)" = "$stored" ] && say ok "disk full: the old file stays ($how)" ||
            say FAIL "disk full: the old file stays ($how): $(cat "$d.after" 2>/dev/null)"
    done
    grep -qF "scenario passed" <<<"$out" && say ok "the scenario itself passed" || say FAIL "the scenario itself passed"
else
    say skip "disk full: no mount namespace here"
fi

# A linked --prefs: the lock and the saves are the real file's, and the link stays a link.
mkdir -p "$work/real"
ln -s "$work/real/prefs.json" "$work/link.json"
out=$(flock "$work/real/prefs.json.lock" "$bin" "${run[@]}" --prefs "$work/link.json" 2>&1)
expect "linked prefs locked by its real name" 1 "another copy of the game is running with the preferences file $work/real/prefs.json" "$out" $?
out=$("$bin" "${run[@]}" --prefs "$work/link.json" 2>&1)
expect "linked prefs saved" 0 "" "$out" $?
[ -L "$work/link.json" ] && grep -q FIRST_LAUNCHED_KEY "$work/real/prefs.json" 2>/dev/null &&
    say ok "the link stays a link and its file has the saves" ||
    say FAIL "the link stays a link and its file has the saves: $(ls -l "$work" | grep link)"

[ $fails = 0 ] && echo "all save checks passed" || echo "$fails save checks failed"
[ $fails = 0 ]
