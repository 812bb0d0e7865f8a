#!/bin/sh
# Spells and the summon in the shipped level from the console: Freeze pressed on its button with a
# doll carried holds the monster for ten seconds and leaves it at speed 5 at its end; the Summon
# button opens the reward screen, whose countdown puts a doll or lockpick into the inventory, and
# whose Close control dismisses it.
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

PYTHONDONTWRITEBYTECODE=1 PYTHONPATH="$(dirname "$0")" python3 - "$bin" "$dir" <<'PY' || exit 1
import json, subprocess, sys

binary, data = sys.argv[1], sys.argv[2]

def run(commands):
    p = subprocess.run([binary, "--headless", "--data-dir", data, "--exec", "; ".join(commands)],
                       capture_output=True, text=True)
    if p.returncode != 0:
        sys.exit("FAIL: exit %d: %s" % (p.returncode, p.stderr[-2000:]))
    return [json.loads(l) for l in p.stdout.splitlines() if l.startswith("{")]

def fail(why):
    sys.exit("FAIL: " + why)

# A spell, from the button press to its end.
before, cast, during, after = run([
    "scene Level1", "wait 1", "click ObjectiveButton", "give Doll", "monster wake", "wait 1", "state",
    "press FreezeButton", "release FreezeButton", "frames 1", "state", "wait 9.5", "state", "wait 0.6", "state"])
if before["spells"]["active"] is not None:
    fail("a spell before any cast: %s" % before["spells"])
s = cast["spells"]
if s["active"] != "Freeze" or not s["effectExists"] or not 9.9 < s["timeLeft"] <= 10:
    fail("Freeze not in force: %s" % s)
if cast["monster"]["walkSpeed"] != 0 or cast["monster"]["runSpeed"] != 0:
    fail("the monster is not frozen: %s" % cast["monster"])
if [i["type"] for i in cast["inventory"]] != []:
    fail("the doll was not spent: %s" % cast["inventory"])
if during["spells"]["active"] != "Freeze" or during["monster"]["walkSpeed"] != 0:
    fail("Freeze ended early: %s" % during["spells"])
if after["spells"]["active"] is not None or after["spells"]["effectExists"]:
    fail("Freeze did not end: %s" % after["spells"])
if after["monster"]["walkSpeed"] != 5 or after["monster"]["runSpeed"] != 5:
    fail("speeds after Freeze: %s" % after["monster"])

# A summon, from the button press to the item in the inventory.
ready, showing, earned, closed = run([
    "scene Level1", "wait 1", "click ObjectiveButton", "state", "press RewardButton", "release RewardButton",
    "frames 1", "state", "wait 5.1", "state", "press AdCloseButton", "frames 2", "state"])
if not ready["rewards"]["loaded"] or ready["rewards"]["cooldown"] != 0:
    fail("no advertisement ready: %s" % ready["rewards"])
if not showing["rewards"]["showing"] or not 44 < showing["rewards"]["cooldown"] <= 45:
    fail("the reward screen did not open: %s" % showing["rewards"])
if showing["inventory"]:
    fail("a reward before the countdown ended: %s" % showing["inventory"])
got = earned["inventory"]
if len(got) != 1 or got[0]["itemId"] != 100 or got[0]["type"] not in ("Doll", "Lockpick"):
    fail("no summoned item after the countdown: %s" % got)
if closed["rewards"]["showing"] or closed["rewards"]["lastItemId"] != 100:
    fail("the screen did not close: %s" % closed["rewards"])

# Each spell is seen cast in front of the player: its circle of cards, light and particles change
# the lower middle of the picture (skipped where the machine has no offscreen OpenGL).
import os
from png import read_png as pixels

def changed(path_a, path_b, x0, y0, x1, y1):
    """The share of pixels of a rectangle (fractions, top row first) that differ by over 40."""
    w, h, bpp, ra = pixels(path_a)
    _, _, bpp_b, rb = pixels(path_b)
    moved, n = 0, 0
    for y in range(int(y0 * h), int(y1 * h), 2):
        for x in range(int(x0 * w), int(x1 * w), 2):
            a, b = ra[y][x * bpp:x * bpp + 3], rb[y][x * bpp_b:x * bpp_b + 3]
            moved += sum(abs(a[i] - b[i]) for i in range(3)) / 3 > 40
            n += 1
    return moved / n

shots = os.path.join(data, "shots")
os.makedirs(shots, exist_ok=True)
play = ["scene Level1", "wait 1", "click ObjectiveButton", "give Doll 4", "look 0 0", "frames 2"]
for spell, button in (("freeze", "FreezeButton"), ("invisible", "InvisibleButton"), ("silence", "SilenceButton")):
    play += ["screenshot %s/%s_before.png" % (shots, spell), "press " + button, "release " + button, "wait 2.5",
             "screenshot %s/%s_cast.png" % (shots, spell), "wait 8"]
p = subprocess.run([binary, "--headless", "--data-dir", data, "--exec", "; ".join(play)],
                   capture_output=True, text=True, env=dict(os.environ, SDL_VIDEODRIVER="offscreen"))
if "not available here" in p.stdout + p.stderr:
    print("ok (the pictures were skipped: no offscreen OpenGL here)")
    sys.exit(0)
if p.returncode != 0:
    fail("the pictures' run exited %d: %s" % (p.returncode, p.stderr[-2000:]))
for spell in ("freeze", "invisible", "silence"):
    share = changed("%s/%s_before.png" % (shots, spell), "%s/%s_cast.png" % (shots, spell), 0.2, 0.5, 0.8, 0.8)
    if share < 0.05:
        fail("%s is not seen in front of the player: %.1f %% of the view changed" % (spell, share * 100))
print("ok")
PY
