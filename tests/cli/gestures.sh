#!/bin/sh
# The gesture testbed, driven through the console as a person would with a finger, the mouse, the
# wheel and a tilted device: every event of the kit fires and the camera pans and zooms.
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$bin" --headless --data-dir "$dir" --exec "scene GestureTestbed; frames 2; \
touch 0 began 300 300; frames 1; touch 0 ended 300 300; wait 1; \
touch 0 began 900 300; frames 1; touch 0 ended 900 300; frames 18; touch 0 began 900 300; frames 1; \
touch 0 ended 900 300; wait 1.5; \
touch 0 began 900 300; frames 1; touch 0 ended 900 300; frames 6; touch 0 began 900 300; frames 1; \
touch 0 ended 900 300; frames 6; touch 0 began 900 300; frames 1; touch 0 ended 900 300; wait 1.5; \
touch 0 began 700 300; wait 1.2; touch 0 ended 700 300; wait 1; \
touch 0 began 700 200; frames 1; touch 0 moved 700 500; frames 1; touch 0 ended 700 500; frames 1; state; wait 1; \
touch 0 began 300 300; touch 1 began 1000 300; frames 10; touch 0 ended 300 300; touch 1 ended 1000 300; wait 0.5; \
touch 0 began 600 360; touch 1 began 680 360; frames 1; touch 0 moved 500 360; touch 1 moved 780 360; frames 1; \
touch 0 ended 500 360; touch 1 ended 780 360; frames 2; \
touchscreen off; wheel -3; frames 1; mouse move 1000 300; mouse down; frames 1; mouse move 872 300; frames 1; \
mouse up; frames 1; tilt 0.1 -0.2 -0.97; frames 1; state") || { echo "FAIL: exit $?: $out"; exit 1; }
echo "$out" | python3 -c '
import json, sys
lines = [json.loads(l) for l in sys.stdin if l.startswith("{")]
assert len(lines) == 2, lines
swiped, last = (l["gestures"] for l in lines)
assert swiped["swipeUp"], swiped  # the flag of the frame the swipe ended in
names = [e["event"] for e in last["events"]]
for e in ("OnTouchLeft", "OnTouchRight", "OnSingleTap", "OnDoubleTap", "OnTripleTap", "OnLongTap", "OnSwipeUp",
          "OnDoubleFingerTouch"):
    assert e in names, (e, names)
# The double and the triple tap sequences (between 1 and 4 s) raise no single tap.
assert not [e for e in last["events"] if e["event"] == "OnSingleTap" and 1 < e["time"] < 4], names
assert names.count("OnDoubleTap") == 1 and names.count("OnTripleTap") == 1, names
def near(a, b, what, tol=1e-3):
    assert abs(a - b) <= tol, "%s: %s, expected %s" % (what, a, b)
# The pinch narrows the view by 0.1 degree a pixel (200 px), the wheel widens it by 5 a notch.
near(last["fieldOfView"], 60 - 20 + 15, "field of view")
# The mouse dragged 128 pixels left pans the camera 1.5 right (a tenth of the screen at 15).
near(last["cameraPosition"][0], 1.5, "camera x", 0.01)
near(last["tilt"][1], -0.2, "tilt y")
' || { echo "FAIL: $out"; exit 1; }
echo ok
