# Sourced by the command-line tests: a scratch folder ($work, gone at the end), a count of
# failures ($fails) and check, which runs a command and wants its exit code and a text in what
# it printed. Every command is bounded, so one that starts a window instead never hangs a run.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
check() {  # check NAME WANT_RC WANT_TEXT -- command...
    local name=$1 want=$2 text=$3
    shift 4
    local out rc
    out=$(timeout 60 "$@" 2>&1)
    rc=$?
    if [ "$rc" != "$want" ] || ! grep -qF -- "$text" <<<"$out"; then
        echo "FAIL $name: exit $rc (wanted $want), output:"
        tail -n 5 <<<"$out"
        fails=$((fails + 1))
    else
        echo "ok   $name"
    fi
}
