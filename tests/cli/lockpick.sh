#!/bin/sh
# The lock-picking testbed from the console: a tap in the middle of the screen and a held turn open
# the lock; a forced turn damages the lockpick; the command starts the next attempt.
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
out=$("$bin" --headless --data-dir "$dir" --exec "scene LockpickTestbed; frames 2; state; click LockRotateArea; frames 1; press LockTurnButton; wait 2; release LockTurnButton; state; lockpick 0.8 0.9; frames 2; press LockTurnButton; wait 0.5; state") ||
    fail "exit $?"
first=$(echo "$out" | sed -n 1p)
opened=$(echo "$out" | sed -n 2p)
forced=$(echo "$out" | sed -n 3p)
echo "$first" | grep -q '"lockpick":{"open":true,"pickAngle":-90.0,"rodAngle":0.0,"turn":false,"health":1.0,"damage":false,"sweetSpot":{"min":0.4,"max":0.7}' ||
    fail "first attempt: $first"
echo "$opened" | grep -q '"lockpick":{"open":false,"pickAngle":0.0' || fail "not opened: $opened"
echo "$forced" | grep -q '"open":true,"pickAngle":-90.0' || fail "second attempt: $forced"
echo "$forced" | grep -q '"turn":true,"health":0.8,"damage":true' || fail "no damage: $forced"
"$bin" --headless --data-dir "$dir" --exec "scene LockpickTestbed; lockpick 0.7 0.2" 2>"$dir/err"; rc=$?
[ $rc -eq 2 ] || fail "a bad sweet spot exited $rc"
grep -q 'the sweet spot needs 0 <= MIN <= MAX <= 1' "$dir/err" || fail "reason: $(cat "$dir/err")"
echo ok
