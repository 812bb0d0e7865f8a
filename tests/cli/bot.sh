#!/bin/sh
# The bot on the shipped level: it plays through the player's controls only, searches the house,
# and writes one report line per game; the runner's bot options are checked.
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A minute of play: containers searched, and nothing sent but a player's input.
out=$("$bin" --headless --data-dir "$dir/a" --clock-ms 64352 --exec "bot play 1; wait 70; state") || fail "exit $?"
state=$(echo "$out" | tail -1)
echo "$state" | grep -q '"searched":true' || fail "nothing searched in a minute: $state"
cmds=$(echo "$state" | sed 's/.*"commands":{\([^}]*\)}.*/\1/')
[ -n "$cmds" ] || fail "no commands: $state"
for c in $(echo "$cmds" | tr ',' '\n' | sed 's/"\([^"]*\)":.*/\1/'); do
    case "$c" in
        key|look|press|release|click|touch|joystick) ;;
        *) fail "the bot sent \"$c\": $cmds" ;;
    esac
done

# A whole game: one report line with every field; the exit status says whether it was won.
"$bin" --headless --data-dir "$dir/b" --clock-ms 64352 --bot --bot-report "$dir/r.jsonl" >"$dir/out" 2>"$dir/err"
rc=$?
[ "$(wc -l <"$dir/r.jsonl")" -eq 1 ] || fail "report: $(cat "$dir/r.jsonl")"
line=$(cat "$dir/r.jsonl")
for f in seed won gameSeconds keysFound containersSearched picksBroken spellsCast deaths framesPerSecond; do
    echo "$line" | grep -q "\"$f\":" || fail "no $f: $line"
done
grep -qF "$line" "$dir/out" || fail "the line is not printed"
if echo "$line" | grep -q '"won":true'; then
    [ $rc -eq 0 ] || fail "won, exit $rc"
else
    [ $rc -eq 1 ] || fail "lost, exit $rc"
    echo "$line" | grep -q '"reason":"' || fail "a lost game without a reason: $line"
    grep -q 'bot: 0 of 1 games won' "$dir/err" || fail "verdict: $(cat "$dir/err")"
fi

# Options that do not fit together are refused with the reason.
for args in "--bot" "--headless --bot --games 0" "--headless --games 3"; do
    # shellcheck disable=SC2086
    "$bin" $args 2>"$dir/err" >/dev/null; rc=$?
    [ $rc -eq 2 ] || fail "$args exited $rc"
    grep -q 'nyxmoor: ' "$dir/err" || fail "$args: $(cat "$dir/err")"
done
"$bin" --headless --data-dir "$dir/c" --exec "bot fly" 2>"$dir/err"; rc=$?
[ $rc -eq 2 ] || fail "bot fly exited $rc"
grep -q 'expected play, stop or run' "$dir/err" || fail "reason: $(cat "$dir/err")"
echo ok
