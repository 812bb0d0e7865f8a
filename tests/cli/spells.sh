#!/bin/sh
# Spells and the summon in the shipped level from the console: Freeze pressed on its button with a
# doll carried holds the monster for ten seconds and leaves it at speed 5 at its end; the Summon
# button opens the reward screen, whose countdown puts a doll or lockpick into the inventory, and
# whose Close control dismisses it.
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

python3 - "$bin" "$dir" <<'PY' || exit 1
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
print("ok")
PY
