#!/usr/bin/env bash
# The executable's command line: bad flags, scenario outcomes and the scene check.
set -uo pipefail
bin=$1 src=$2
. "$(dirname "$0")/check.sh"
assets=(--assets "$src/assets" --assets "$src/tests/fixtures/window")

check "unknown flag" 2 "The following argument was not expected: --bogus" -- "$bin" --bogus
check "bad window size" 2 "expected WxH" -- "$bin" --window 12x
check "unknown renderer" 2 "--renderer: fast not in {auto,software,gpu}" -- "$bin" --renderer fast
check "missing script" 2 "--script" -- "$bin" --script "$work/none.scn"
check "unknown language" 2 "--lang: no language 'tlh'; there are en, de, es" -- "$bin" --headless --frames 1 --lang tlh \
    --prefs "$work/lang.json" --assets "$src/assets"
# The language of a run: the flag's, else the grown-ups' kept choice, else the system's, region
# by region; a scenario plays in English unless it asks.
lang_run=(--headless --frames 1 --assets "$src/assets")
check "language from the system" 0 "Language pt-BR (system)" \
    -- env -u LC_ALL -u LC_MESSAGES LANG=pt_PT.UTF-8 "$bin" "${lang_run[@]}" --prefs "$work/lang.json"
check "LC_MESSAGES before LANG" 0 "Language ru (system)" \
    -- env -u LC_ALL LC_MESSAGES=ru_RU.UTF-8 LANG=de_DE.UTF-8 "$bin" "${lang_run[@]}" --prefs "$work/lang.json"
check "a language the game lacks" 0 "Language en (system)" \
    -- env -u LC_ALL -u LC_MESSAGES LANG=ko_KR.UTF-8 "$bin" "${lang_run[@]}" --prefs "$work/lang.json"
printf '{"version": 1, "values": {"language": {"string": "ja"}}}\n' >"$work/kept.json"
check "the kept choice before the system's" 0 "Language ja (kept)" \
    -- env LANG=de_DE.UTF-8 "$bin" "${lang_run[@]}" --prefs "$work/kept.json"
check "the flag before the kept choice" 0 "Language fr (--lang)" \
    -- env LANG=de_DE.UTF-8 "$bin" "${lang_run[@]}" --prefs "$work/kept.json" --lang fr
printf '{"version": 1, "values": {"language": {"string": "../x"}}}\n' >"$work/odd.json"
check "a kept choice the game lacks" 0 "Language de (system)" \
    -- env -u LC_ALL -u LC_MESSAGES LANG=de_DE.UTF-8 "$bin" "${lang_run[@]}" --prefs "$work/odd.json"
printf 'expect scene ClickCheck\n' >"$work/lang.scn"
check "a scenario in English" 0 "Language en (scenario)" \
    -- env LANG=de_DE.UTF-8 "$bin" --script "$work/lang.scn" "${assets[@]}" --scene ClickCheck
check "language code naming a path" 2 "--lang: no language '../scenes/Home'" \
    -- "$bin" --headless --frames 1 --lang ../scenes/Home --prefs "$work/lang.json" --assets "$src/assets"

printf 'wait 0.2\nexpect scene ClickCheck\nuntil log "never written" within 0.1\n' >"$work/timeout.scn"
check "failing scenario" 1 "scenario failed: $work/timeout.scn:3: timed out after 0.1 s waiting for log \"never written\"" \
    -- "$bin" --script "$work/timeout.scn" "${assets[@]}" --scene ClickCheck

printf 'wait 0.1\ntapp Button\n' >"$work/typo.scn"
check "malformed scenario" 1 "scenario failed: $work/typo.scn:2: unknown command 'tapp'" \
    -- "$bin" --script "$work/typo.scn" "${assets[@]}" --scene ClickCheck

printf 'tap NoSuchThing\n' >"$work/noobject.scn"
check "missing object" 1 "no object named 'NoSuchThing'" \
    -- "$bin" --script "$work/noobject.scn" "${assets[@]}" --scene ClickCheck

# A failing line of an included file is named by that file and its own line.
mkdir -p "$work/shared"
printf 'expect scene ClickCheck\ninclude shared/steps.inc\n' >"$work/including.scn"
printf '# shared steps\nwait 0.1\ntap NoSuchThing\n' >"$work/shared/steps.inc"
check "failure in an included file" 1 "scenario failed: $work/shared/steps.inc:3: no object named 'NoSuchThing'" \
    -- "$bin" --script "$work/including.scn" "${assets[@]}" --scene ClickCheck

printf 'expect scene ClickCheck\n' >"$work/pass.scn"
check "passing scenario" 0 "scenario passed: $work/pass.scn (1 checks)" \
    -- "$bin" --script "$work/pass.scn" "${assets[@]}" --scene ClickCheck

# The exit panel's door out, past the grown-ups' gate, ends the run there: the line after it is
# never played.
printf 'until scene Home within 2\nkey back\nframes 2\nwait 1\nset state gate.answer 7\ntap ExitYes\nwait 0.5\ntap ParentGate/Panel/Card/GateAnswer-7\nframes 2\nexpect scene NoSuchScene\n' >"$work/leave.scn"
check "the door out ends the run" 0 "scenario passed: $work/leave.scn" \
    -- "$bin" --script "$work/leave.scn" --assets "$src/assets"

# What a player sees and hears, and taps that must reach the object named.
printf 'expect visible Open true\nexpect visible Cover false\nexpect active Cover true\nexpect visible Away false\nexpect visible Covered true\ntap Open\nexpect sound click 1\ntap Open\nexpect sound click 2\nexpect sound knife 0\n' >"$work/see.scn"
check "seen and heard" 0 "scenario passed: $work/see.scn (8 checks)" \
    -- "$bin" --script "$work/see.scn" "${assets[@]}" --scene SeeCheck
printf 'tap Open\nexpect sound click 2\n' >"$work/heard.scn"
check "sound counted" 1 "scenario failed: $work/heard.scn:2: the sound \"click\" was heard 1 times, expected 2" \
    -- "$bin" --script "$work/heard.scn" "${assets[@]}" --scene SeeCheck
printf 'expect visible Cover true\n' >"$work/faded.scn"
check "faded is not visible" 1 "object 'Cover' is not visible, expected visible" \
    -- "$bin" --script "$work/faded.scn" "${assets[@]}" --scene SeeCheck
printf 'tap at Covered\nexpect nolog "covered pressed"\n' >"$work/at.scn"
check "tap at lets the cover take it" 0 "scenario passed" \
    -- "$bin" --script "$work/at.scn" "${assets[@]}" --scene SeeCheck
printf 'drag at Covered to Open\nexpect nolog "covered pressed"\n' >"$work/drag-at.scn"
check "drag at lets the cover take it" 0 "scenario passed" \
    -- "$bin" --script "$work/drag-at.scn" "${assets[@]}" --scene SeeCheck
# Near: middles closer than a third of a finger, whatever the kind of object.
printf 'expect near Covered Cover\nexpect near Canvas/Covered/Label Covered\nuntil near Open Open within 0\n' >"$work/near.scn"
check "near objects" 0 "scenario passed: $work/near.scn (3 checks)" \
    -- "$bin" --script "$work/near.scn" "${assets[@]}" --scene SeeCheck
printf 'expect near Open Covered\n' >"$work/far.scn"
check "far objects" 1 "object 'Open' is not near 'Covered' (6 apart, near is below 0.35)" \
    -- "$bin" --script "$work/far.scn" "${assets[@]}" --scene SeeCheck
printf 'expect picture Open btn-play\nexpect picture Cover ""\n' >"$work/picture.scn"
check "pictures shown" 0 "scenario passed: $work/picture.scn (2 checks)" \
    -- "$bin" --script "$work/picture.scn" "${assets[@]}" --scene SeeCheck
printf 'expect picture Open btn-stop\n' >"$work/other-picture.scn"
check "another picture" 1 "object 'Open' shows \"btn-play\", expected \"btn-stop\"" \
    -- "$bin" --script "$work/other-picture.scn" "${assets[@]}" --scene SeeCheck
printf 'until near Open Away within 0.1\n' >"$work/never-near.scn"
check "never near" 1 "timed out after 0.1 s waiting for near Open Away (34 apart)" \
    -- "$bin" --script "$work/never-near.scn" "${assets[@]}" --scene SeeCheck
for cmd in "tap Covered" "tap Label" "drag Covered to Open" "press Covered"; do
    printf '%s\n' "$cmd" >"$work/covered.scn"
    check "$cmd under a cover" 1 "would press 'Canvas/Cover'" \
        -- "$bin" --script "$work/covered.scn" "${assets[@]}" --scene SeeCheck
done

check "game scenes" 0 "scenes checked" -- "$bin" --check-scenes --assets "$src/assets"
# Asset names stay inside the asset folders: an absolute one is not a way to any file.
check "absolute scene name" 2 "unknown scene '$src/assets/scenes/Home'" \
    -- "$bin" --headless --frames 1 --scene "$src/assets/scenes/Home" --prefs "$work/abs.json" --assets "$src/assets"
check "broken scene" 1 "object 'Canvas/Thing': component 'Image' field 'sprite': missing asset: picture 'no-such-picture'" \
    -- "$bin" --check-scenes --assets "$src/tests/fixtures/broken"
# Every text a player reads comes from the text table: a shown text without a key, a key English
# lacks and a language file's key English lacks are each refused, naming where.
check "text without a key" 1 "Words: object 'Canvas/Label': the text \"Hello\" has no key" \
    -- "$bin" --check-scenes --assets "$src/tests/fixtures/texts/unkeyed"
check "key English lacks" 1 "Words: object 'Canvas/Label': text key 'no.such' is not in text/en.json" \
    -- "$bin" --check-scenes --assets "$src/tests/fixtures/texts/unknown"
check "language key English lacks" 1 "text/de.json: key 'bye' is not in text/en.json" \
    -- "$bin" --check-scenes --assets "$src/tests/fixtures/texts/extra"
# Every keyed text of every language fits its box, drawn down to 70 % of its size at the least;
# what does not is named with its language, key, box and overflow.
check "game texts fit" 0 "0 do not fit" -- "$bin" --check-texts --assets "$src/assets"
check "a text too tall" 1 "text fit failed: de: short (Words: Canvas/Label, 200x40 at 24 px): 20 px too tall at 17 px (70 %)" \
    -- "$bin" --check-texts --assets "$src/tests/fixtures/texts/overflow"
check "a word too wide" 1 "text fit failed: de: word (Words: Canvas/Wide, 200x40 at 24 px): a word 25 px too wide" \
    -- "$bin" --check-texts --assets "$src/tests/fixtures/texts/overflow"
check "a key in no box" 1 "text fit failed: 'nowhere' is in no box" \
    -- "$bin" --check-texts --assets "$src/tests/fixtures/texts/overflow"

# Preferences paths: refused with a clear reason, never moved; a second copy on one file is
# refused while the first holds its lock (held here by flock(1) around the second start).
run=(--headless --frames 1 "${assets[@]}" --scene ClickCheck)
mkdir -p "$work/prefs-folder" && echo "the user's" >"$work/prefs-folder/keep.txt"
check "prefs names a folder" 2 "--prefs: $work/prefs-folder is a folder, not a preferences file" \
    -- "$bin" "${run[@]}" --prefs "$work/prefs-folder"
if [ -f "$work/prefs-folder/keep.txt" ] && [ -z "$(ls "$work" | grep -F prefs-folder.corrupt)" ]; then
    echo "ok   prefs folder left where it was"
else
    echo "FAIL prefs folder left where it was"; fails=$((fails + 1))
fi
check "prefs folder missing" 2 "--prefs: $work/none/prefs.json: the folder $work/none does not exist" \
    -- "$bin" "${run[@]}" --prefs "$work/none/prefs.json"
check "prefs in use" 1 "another copy of the game is running with the preferences file $work/p.json" \
    -- flock "$work/p.json.lock" "$bin" "${run[@]}" --prefs "$work/p.json"
check "prefs free again" 0 "" -- "$bin" "${run[@]}" --prefs "$work/p.json"

# The scene check reads scene files only: it runs beside a game that holds the preferences'
# lock, and makes no preferences file, lock or data folder of its own.
check "scene check beside a game" 0 "scenes checked" \
    -- flock "$work/checked.json.lock" "$bin" --check-scenes --assets "$src/assets" --prefs "$work/checked.json"
mkdir -p "$work/home"
check "scene check in a fresh home" 0 "scenes checked" \
    -- env HOME="$work/home" XDG_DATA_HOME="$work/home/data" "$bin" --check-scenes --assets "$src/assets"
if [ ! -e "$work/checked.json" ] && [ -z "$(ls -A "$work/home")" ]; then
    echo "ok   scene check leaves the preferences alone"
else
    echo "FAIL scene check leaves the preferences alone: $(ls "$work" "$work/home" | tr '\n' ' ')"
    fails=$((fails + 1))
fi

# Numbers as a person types them: anything but plain decimal digits in range is refused.
for bad in "--frames 99999999999999999999" "--frames -1" "--frames 1x" "--frames 007" \
    "--seed -1" "--seed 010" "--seed 18446744073709551616" "--seed 0x10"; do
    # A seed taken by mistake would start an endless headless run: one frame at most.
    limit=()
    [[ $bad == --seed* ]] && limit=(--frames 1)
    # shellcheck disable=SC2086
    check "refused $bad" 2 "expected a whole number from 0 to" -- "$bin" --headless "${limit[@]}" $bad
done
check "largest seed" 0 "" -- "$bin" --headless --frames 1 --seed 18446744073709551615 \
    --prefs "$work/seed.json" --assets "$src/assets"
check "seed zero" 0 "" -- "$bin" --headless --frames 0 --seed 0 --prefs "$work/seed.json" \
    --assets "$src/assets"

# No display and no --headless: one line and a failure, not an invisible game that never ends.
check "no display" 1 "no display to open the window on" \
    -- env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$bin" --frames 5 \
    --prefs "$work/nodisplay.json" --assets "$src/assets"

# The sound device opens in the second turn after the first frame, so neither the first frame
# nor the turn that loads the run-long objects waits for it: a run of one or two frames never
# tries it, a run of three does (a back end that cannot start says so).
for frames in 1 2 3; do
    out=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=nosuch timeout 20 "$bin" --frames $frames \
        --prefs "$work/sound-$frames.json" --assets "$src/assets" 2>&1)
    rc=$?
    said=$(grep -c "the game goes on without it" <<<"$out")
    if [ "$rc" != 0 ] || [ "$said" != $((frames > 2 ? 1 : 0)) ]; then
        echo "FAIL sound after the first frame ($frames frames): exit $rc, $said lines of no sound"
        tail -n 5 <<<"$out"
        fails=$((fails + 1))
    else
        echo "ok   sound after the first frame ($frames frames)"
    fi
done

# A sound back end that cannot start: the game plays on, and says so once.
for driver in nosuch alsa; do
    out=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=$driver timeout 20 "$bin" --frames 5 \
        --prefs "$work/sound.json" --assets "$src/assets" 2>&1)
    rc=$?
    said=$(grep -c "the game goes on without it" <<<"$out")
    noise=$(grep -c "^ALSA lib" <<<"$out")
    if [ "$rc" != 0 ] || [ "$said" != 1 ] || [ "$noise" != 0 ]; then
        echo "FAIL no sound ($driver): exit $rc, $said lines saying so, $noise ALSA lines:"
        tail -n 5 <<<"$out"
        fails=$((fails + 1))
    else
        echo "ok   no sound ($driver)"
    fi
done

# A headless run without --frames ends cleanly on SIGINT and SIGTERM. The handlers are in place
# before the log file is opened, so the first log line means the signal is safe to send.
for sig in INT TERM; do
    log="$work/signal-$sig.log"
    rm -f "$log"
    "$bin" --headless --log "$log" --prefs "$work/signal.json" --assets "$src/assets" \
        >"$work/signal-$sig.out" 2>&1 &
    pid=$!
    for _ in $(seq 200); do
        [ -s "$log" ] && break
        sleep 0.1
    done
    kill -s "$sig" "$pid"
    # Bounded: a run that ignores the signal is killed and reported, not waited for forever.
    for _ in $(seq 200); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -s KILL "$pid"
        wait "$pid" 2>/dev/null
        echo "FAIL SIG$sig: the headless run went on"
        fails=$((fails + 1))
        continue
    fi
    wait "$pid"
    rc=$?
    if [ "$rc" != 0 ] || ! grep -qF "stopped by SIG$sig" "$log"; then
        echo "FAIL SIG$sig: exit $rc, log:"
        tail -n 5 "$log"
        fails=$((fails + 1))
    else
        echo "ok   SIG$sig ends a headless run"
    fi
done

[ "$fails" -eq 0 ]
