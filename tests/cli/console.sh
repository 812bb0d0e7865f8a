#!/bin/sh
# The headless runner: commands run in order, a malformed one exits 2 with the reason.
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

out=$("$bin" --headless --data-dir "$dir" --exec "frames 3; state") || fail "state run exited $?"
echo "$out" | grep -q '"frame":3' || fail "state after 3 frames: $out"

"$bin" --headless --data-dir "$dir" --exec "bogus" 2>"$dir/err"; rc=$?
[ $rc -eq 2 ] || fail "unknown command exited $rc"
grep -q 'unknown command "bogus"' "$dir/err" || fail "no reason given: $(cat "$dir/err")"

"$bin" --headless --data-dir "$dir" --exec "wait soon" 2>"$dir/err"; rc=$?
[ $rc -eq 2 ] || fail "bad argument exited $rc"
grep -q 'SECONDS must be a number' "$dir/err" || fail "bad argument reason: $(cat "$dir/err")"

"$bin" --headless --data-dir "$dir" --clock-ms banana 2>/dev/null; [ $? -eq 2 ] || fail "bad --clock-ms accepted"

printf 'frames 2 # two frames\n\nstate\nquit\nstate\n' > "$dir/script"
n=$("$bin" --headless --data-dir "$dir" --script "$dir/script" | wc -l)
[ "$n" -eq 1 ] || fail "script should print one state line before quit, printed $n"
echo ok
