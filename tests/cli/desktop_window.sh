#!/bin/sh
# The game in a real window (on a virtual X display), played through real key and mouse events:
# open the options, then the controls panel, rebind "Move forward" to I, start a new game with
# Enter on the dialog, and walk with I. The console (backquote, typed commands) reports the state.
bin="$1"
dir=$(mktemp -d)
xpid=""
trap '[ -n "$xpid" ] && kill $xpid 2>/dev/null; rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; [ -f "$dir/err" ] && tail -20 "$dir/err"; exit 1; }
for tool in Xvfb xdotool; do
    command -v $tool >/dev/null 2>&1 || fail "$tool is not installed (scripts/install-deps installs it)"
done

cat >"$dir/play.sh" <<'PLAY'
set -u
bin="$1"; dir="$2"
# The first `state` line comes from the game's loop: by then its window is open and the main menu
# has loaded. A start can take long on a loaded machine (the sanitizer build, a cold file cache), so
# the wait is for that line, for as long as the game runs, rather than a number of window searches.
"$bin" --data-dir "$dir/data" --exec state >"$dir/out" 2>"$dir/err" &
game=$!
waited=0
until grep -q '^{' "$dir/out"; do
    kill -0 $game 2>/dev/null || { echo "the game ended before its first frame"; exit 1; }
    [ $waited -lt 1800 ] || { echo "no first frame after 180 s"; kill $game; exit 1; }
    sleep 0.1
    waited=$((waited + 1))
done
wid=""
for i in 1 2 3 4 5; do
    wid=$(xdotool search --name '^Nyxmoor$' 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.2
done
[ -n "$wid" ] || { echo "no window named Nyxmoor although the game runs; windows: $(xwininfo -root -tree 2>&1 | tail -n +5)"; kill $game; exit 1; }
xdotool windowfocus --sync "$wid" 2>/dev/null || true
eval "$(xdotool getwindowgeometry --shell "$wid")"  # X, Y, WIDTH, HEIGHT
# Points of the 1920 x 1080 interface (origin lower left) in the window.
at() { xdotool mousemove --sync $((X + $1 * WIDTH / 1920)) $((Y + HEIGHT - $2 * HEIGHT / 1080)); }
click() { at "$1" "$2"; sleep 0.1; xdotool mousedown 1; sleep 0.15; xdotool mouseup 1; sleep 0.4; }
console() {  # types a console command; its line goes to the game's output
    xdotool key grave; sleep 0.2; xdotool type --delay 20 "$1"; xdotool key Return; sleep 0.3; xdotool key grave
    sleep 0.3
}
sleep 0.5
click 960 322    # Options
click 960 360    # Controls
click 660 890    # the key of "Move forward"
xdotool key i; sleep 0.4
click 1200 110   # Back (controls)
click 1180 250   # Back (options)
click 960 562    # New Game
xdotool key Return
# The level loads; ask until the session has started.
for i in $(seq 1 40); do
    sleep 0.5
    console state
    tail -1 "$dir/out" | grep -q '"gameStarted":true' && break
done
sleep 0.5
console state
# Held in wall-clock time: a hold that falls into one long frame (the level's first frames ready
# its shaders) reaches the game as a press and a release together, so one that moved nothing is
# held again, longer.
grep '^{' "$dir/out" | tail -1 >"$dir/before"
for hold in 2 4 8; do
    xdotool keydown i; sleep $hold; xdotool keyup i; sleep 0.3
    console state
    (cat "$dir/before"; grep '^{' "$dir/out" | tail -1) | python3 -c '
import json, sys
a, b = [json.loads(l) for l in sys.stdin]
sys.exit(0 if a["player"]["pos"][2] - b["player"]["pos"][2] > 0.4 else 1)' && break
done
console quit
for i in $(seq 1 30); do kill -0 $game 2>/dev/null || break; sleep 0.2; done
kill $game 2>/dev/null
wait $game 2>/dev/null
exit 0
PLAY
mkdir -p "$dir/data"
# A display of its own: the server picks a free number and writes it to us.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb" &
xpid=$!
for i in $(seq 1 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
[ -s "$dir/display" ] || fail "no X server could be started: $(cat "$dir/xvfb")"
DISPLAY=":$(cat "$dir/display")" sh "$dir/play.sh" "$bin" "$dir" >"$dir/driver" 2>&1 || fail "driver: $(cat "$dir/driver")"
python3 - "$dir/data/prefs.json" <<'PY' || fail "the binding was not stored: $(cat "$dir/data/prefs.json" 2>/dev/null)"
import json, sys
assert json.load(open(sys.argv[1]))["ints"].get("keyForward") == 105
PY
(cat "$dir/before"; grep '^{' "$dir/out" | tail -1) | python3 -c '
import json, sys
before, after = [json.loads(l) for l in sys.stdin]
assert before["scene"] == "Level1" and before["player"]["gameStarted"], before.get("scene")
assert before["desktop"]["keys"]["forward"] == "i", before["desktop"]["keys"]
moved = before["player"]["pos"][2] - after["player"]["pos"][2]
# Slow frames (a loaded machine, the sanitizer build) give the game less time than the wall clock:
# any clear step forward shows the binding.
assert moved > 0.4, "holding I moved the player %.2f m forward" % moved
' || fail "playing with the new key: $(grep -c '^{' "$dir/out") state lines; $(cat "$dir/driver")"
echo ok
