#!/bin/sh
# The pause menu's light slider in the shipped level: it starts at the level's own light, and at its
# top the picture is plainly brighter (mean of the drawn frame, same view).
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$(SDL_VIDEODRIVER=offscreen "$bin" --headless --data-dir "$dir" --exec "scene Level1; wait 1; \
click ObjectiveButton; monster freeze; look 90 10; frames 20; state; screenshot $dir/start.png; click MenuButton; \
frames 2; slider LightSlider 1; click ResumeButton; frames 5; state; screenshot $dir/top.png") ||
    { echo "FAIL: exit $?: $out"; exit 1; }
case "$out" in
    *"not available here"*) echo "skip: no offscreen OpenGL on this machine"; exit 0 ;;
esac
echo "$out" | PYTHONDONTWRITEBYTECODE=1 PYTHONPATH="$(dirname "$0")" python3 -c '
import json, sys
from png import read_png

def mean(path):
    """Mean of the colour channels in the left quarter of the picture (away from the flashlight)."""
    w, h, bpp, rows = read_png(path, left=0.25)
    return sum(v for line in rows for k, v in enumerate(line) if k % bpp < 3) / (len(rows[0]) // bpp * h * 3)

states = [json.loads(l) for l in sys.stdin if l.startswith("{")]
assert len(states) == 2, states
start, top = (s["settings"]["ambientLight"][0] for s in states)
assert abs(start - 25 / 255) < 1e-3, "the level starts at light %s, not the slider step it shows" % start
assert abs(top - 55 / 255) < 1e-3, "the slider at its top set light %s" % top
before, after = mean(sys.argv[1] + "/start.png"), mean(sys.argv[1] + "/top.png")
assert after > before * 1.25, "the top of the light slider drew %.1f against %.1f at the start" % (after, before)
' "$dir" || { echo "FAIL"; exit 1; }
echo ok
