#!/bin/sh
# The console's key, joystick, look and touch commands drive the player in the controls testbed.
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$bin" --headless --data-dir "$dir" --exec "scene PlayerRoom; frames 2; key w down; wait 1; key w up; \
frames 1; state; joystick 1 0; wait 0.5; joystick release; frames 1; state; look 90 10; frames 30; state; \
touch 0 began 900 300; frames 1; touch 0 moved 960 300; frames 1; touch 0 ended 960 300; frames 30; state") ||
    { echo "FAIL: exit $?: $out"; exit 1; }
echo "$out" | python3 -c '
import json, sys
lines = [json.loads(l) for l in sys.stdin if l.startswith("{")]
assert len(lines) == 4, lines
walked, strafed, looked, dragged = (l["player"] for l in lines)
def near(a, b, tol, what):
    assert abs(a - b) <= tol, "%s: %s, expected %s" % (what, a, b)
near(walked["pos"][2], 3.5, 0.1, "w held for a second walks 3.5 forward")
assert not walked["walking"], walked
near(strafed["pos"][0], 1.75, 0.1, "the joystick pushed right for half a second")
near(strafed["input"][0], 0.0, 1e-6, "released joystick")
near(looked["yaw"], 90, 0.05, "look yaw")
near(looked["pitch"], 10, 0.05, "look pitch")
near(dragged["yaw"], 98, 0.05, "a 60-pixel drag at speed 8 turns 8 degrees")
' || { echo "FAIL: $out"; exit 1; }
echo ok
