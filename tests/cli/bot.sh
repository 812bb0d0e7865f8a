#!/bin/sh
# The bot on the shipped level: it plays through the player's controls only, searches the house,
# wins new games with the monster on, and writes one report line per game; the runner's bot
# options are checked.
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Two whole new games with the monster on, side by side: each must be won, with one report line
# holding every field, printed too, and the exit status 0. A lost game's line says why. The
# sanitizer build plays one of them: its frames are some eighty times slower, and the second game
# goes through the same code with other draws.
seeds="80732 68110"
[ "${NYX_SANITIZED:-0}" = 1 ] && seeds="80732"
for seed in $seeds; do
    "$bin" --headless --data-dir "$dir/g$seed" --clock-ms $seed --bot --bot-report "$dir/r$seed.jsonl" \
        >"$dir/out$seed" 2>"$dir/err$seed" &
done

# Meanwhile a minute of play: containers searched, and nothing sent but a player's input; then the
# level is left for the main menu, which ends the game unwon: its report line gives the reason,
# and the verdict fails.
out=$("$bin" --headless --data-dir "$dir/a" --clock-ms 64352 \
    --exec "bot play 1; wait 60; state; scene MainMenu; wait 1; bot verdict" 2>"$dir/erra")
rc=$?
state=$(echo "$out" | grep '^{"scene":"Level1"')
echo "$state" | grep -q '"searched":true' || fail "nothing searched in a minute: $state"
cmds=$(echo "$state" | sed 's/.*"commands":{\([^}]*\)}.*/\1/')
[ -n "$cmds" ] || fail "no commands: $state"
for c in $(echo "$cmds" | tr ',' '\n' | sed 's/"\([^"]*\)":.*/\1/'); do
    case "$c" in
        key|look|press|release|click|touch|joystick) ;;
        *) fail "the bot sent \"$c\": $cmds" ;;
    esac
done
[ $rc -ne 0 ] || fail "a game left unwon passed the verdict"
echo "$out" | grep -q '"won":false,"reason":"the level closed"' || fail "no reason: $out"
grep -q 'bot: 0 of 1 games won' "$dir/erra" || fail "verdict: $(tail -3 "$dir/erra")"

wait
for seed in $seeds; do
    [ "$(wc -l <"$dir/r$seed.jsonl")" -eq 1 ] || fail "report of $seed: $(cat "$dir/r$seed.jsonl")"
    line=$(cat "$dir/r$seed.jsonl")
    for f in seed won gameSeconds keysFound containersSearched picksBroken spellsCast deaths framesPerSecond; do
        echo "$line" | grep -q "\"$f\":" || fail "no $f: $line"
    done
    grep -qF "$line" "$dir/out$seed" || fail "the line is not printed"
    echo "$line" | grep -q '"won":true' || fail "game $seed lost: $line"
    grep -q 'bot: 1 of 1 games won' "$dir/out$seed" || fail "verdict: $(tail -3 "$dir/out$seed")"
done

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
