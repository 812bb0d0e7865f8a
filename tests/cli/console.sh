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

# --seed takes a whole number that fits 32 bits; anything else is refused with the reason.
for bad in banana -1 4294967296 99999999999999999999999 1.5 12x " 7" ""; do
    "$bin" --headless --data-dir "$dir" --seed "$bad" --exec quit 2>"$dir/err"; rc=$?
    [ $rc -eq 2 ] || fail "--seed \"$bad\" exited $rc"
    grep -q "seed needs a whole number from 0 to 4294967295, got \"$bad\"" "$dir/err" ||
        fail "--seed \"$bad\": $(cat "$dir/err")"
done
"$bin" --headless --seed 2>"$dir/err"; rc=$?
[ $rc -eq 2 ] && grep -q 'seed needs a whole number' "$dir/err" || fail "--seed without a value: $rc $(cat "$dir/err")"
# A seed decides the new game's lock draws whatever the clock says; without it, the clock does.
locks() {
    "$bin" --headless --data-dir "$dir" "$@" --exec "scene Level1; frames 2; state" 2>/dev/null | grep '^{"scene"' |
        sed 's/"lockType":"\([A-Z]\)[a-z]*"/\n\1\n/g' | grep -x '[A-Z]' | tr -d '\n'
}
a=$(locks --clock-ms 1000 --seed 1); b=$(locks --clock-ms 99999 --seed 4294967295); c=$(locks --clock-ms 99999 --seed 1)
[ ${#a} -gt 20 ] || fail "no containers in the new game: \"$a\""
[ "$a" = "$c" ] || fail "seed 1 drew $a at one clock, $c at another"
[ "$a" != "$b" ] || fail "seeds 1 and 4294967295 drew the same locks: $a"
[ "$(locks --clock-ms 1000)" != "$(locks --clock-ms 99999)" ] || fail "without a seed, two clocks drew the same locks"

printf 'frames 2 # two frames\n\nstate\nquit\nstate\n' > "$dir/script"
n=$("$bin" --headless --data-dir "$dir" --script "$dir/script" | wc -l)
[ "$n" -eq 1 ] || fail "script should print one state line before quit, printed $n"
echo ok
