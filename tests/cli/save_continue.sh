#!/bin/sh
# Save and continue in the shipped level: a little play (summoned items, a container searched, the
# player and the sleeping monster moved, the view turned), the pause menu's save control, then a new
# run that continues from the main menu. The restored run must show the same inventory, items,
# containers, monster and player. A damaged save file is kept aside, a new game begins,
# and the console's save writes a fresh file beside the damaged one.
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

python3 - "$bin" "$dir" <<'EOF' || exit 1
import json, math, os, subprocess, sys

binary, work = sys.argv[1], sys.argv[2]
data = os.path.join(work, "data")
os.makedirs(data)
SEARCHED = 26                  # a container on the upper floor that the look below reaches
STAND, LOOK = (-4.6, 0.62, 27.5), (180, 35)

def run(commands, clock=None, data_dir=data):
    args = [binary, "--headless", "--data-dir", data_dir, "--exec", "; ".join(commands)]
    if clock is not None:
        args[2:2] = ["--clock-ms", str(clock)]
    p = subprocess.run(args, capture_output=True, text=True)
    if p.returncode != 0:
        sys.exit("FAIL: %s exited %d: %s" % (commands, p.returncode, p.stderr[-2000:]))
    lines = p.stdout.splitlines()
    return [json.loads(l) for l in lines if l.startswith("{")], [l for l in lines if not l.startswith("{")]

def fail(why):
    sys.exit("FAIL: " + why)

# A start whose draws put something in that container and leave it open or stuck (a locked one
# would need the lock-picking game). The virtual clock seeds the draws, so a start is repeatable;
# the first one tried suits the shipped house, the others are for a house that changed.
clock = None
for k in range(40):
    c = 22000051 + 1000003 * k
    states, _ = run(["scene Level1", "wait 1", "state"], c, os.path.join(work, "probe"))
    box = next(b for b in states[0]["containers"] if b["containerId"] == SEARCHED)
    if box["lockType"] != "Lockpick" and box["items"]:
        clock, lock, patrol = c, box["lockType"], states[0]["patrolPoints"]
        break
if clock is None:
    fail("no start among 40 puts an item into container %d and leaves it unlocked" % SEARCHED)

hide = patrol[3]["pos"]
play = ["scene Level1", "wait 1", "click ObjectiveButton", "give Doll", "give Lockpick 2"]
if lock == "Crowbar":
    play.append("give Crowbar")
play += ["teleport %g %g %g" % STAND, "look %g %g" % LOOK, "frames 3", "press SearchButton", "wait 10",
         "monster teleport %g %g %g" % tuple(hide), "teleport -8.5 0.62 27", "look 90 10", "frames 30",
         "state", "click MenuButton", "frames 2", "click SaveButton", "frames 1", "state", "wait 0.5", "state"]
states, lines = run(play, clock)
before, saving, saved = states
if saving["save"] != {"exists": True, "saving": True} or saving["session"]["menuAlpha"] != 0:
    fail("no saving notice: %s" % saving["save"])
if saved["save"]["saving"] or saved["session"]["menuAlpha"] != 0:
    fail("the game did not resume: %s" % saved["save"])
searched = next(b for b in before["containers"] if b["containerId"] == SEARCHED)
if not searched["searched"] or searched["items"]:
    fail("container %d was not searched: %s" % (SEARCHED, searched))
if not any(i["placeId"] == SEARCHED and i["where"] == "carried" for i in before["items"]):
    fail("nothing from container %d is carried: %s" % (SEARCHED, before["inventory"]))

# A later run continues from the main menu; its own draws differ from the saved ones.
states, _ = run(["continue", "wait 3", "state"], clock + 777)
after = states[0]
if after["scene"] != "Level1" or not after["player"]["gameStarted"] or after["settings"]["loadGame"]:
    fail("not continued: %s" % after["scene"])

def near(a, b, tol):
    return all(abs(x - y) <= tol for x, y in zip(a, b))

def angles_near(a, b, tol):
    return all(abs((x - y + 180) % 360 - 180) <= tol for x, y in zip(a, b))

if after["inventory"] != before["inventory"] or after["slots"] != before["slots"]:
    fail("inventory %s, was %s" % (after["inventory"], before["inventory"]))
items_before = {i["itemId"]: i for i in before["items"]}
items_after = {i["itemId"]: i for i in after["items"]}
if sorted(items_before) != sorted(items_after):
    fail("items %s, were %s" % (sorted(items_after), sorted(items_before)))
for id, was in items_before.items():
    now = items_after[id]
    same = (now["type"], now["placeId"], now["where"]) == (was["type"], was["placeId"], was["where"])
    if not same or not near(now["pos"], was["pos"], 1e-4) or not angles_near(now["rot"], was["rot"], 1e-3):
        fail("item %d is %s, was %s" % (id, now, was))
def box(b):
    # A locked container must have its sweet spot, whatever its fresh draw gave it.
    picked = b["lockType"] != "Lockpick" or b["unlockRange"] is not None
    return (b["containerId"], b["lockType"], b["searched"], tuple(b["items"]), picked)
if sorted(map(box, after["containers"])) != sorted(map(box, before["containers"])):
    fail("containers differ:\n%s\n%s" % (after["containers"], before["containers"]))
if not near(after["monster"]["pos"], before["monster"]["pos"], 0.05):
    fail("monster at %s, was %s" % (after["monster"]["pos"], before["monster"]["pos"]))
if after["session"]["awaken"] or after["monster"]["agentState"] != "None":
    fail("the sleeping monster woke: %s" % after["monster"])
if not near(after["player"]["pos"], before["player"]["pos"], 0.05):
    fail("player at %s, was %s" % (after["player"]["pos"], before["player"]["pos"]))
if not angles_near(after["player"]["look"], before["player"]["look"], 0.01):
    fail("look %s, was %s" % (after["player"]["look"], before["player"]["look"]))

# A damaged save: kept aside, said on screen, and a new game begins.
with open(os.path.join(data, "savedata.json"), "w") as f:
    f.write('{"playerPosition":{"x":1,')
states, lines = run(["continue", "wait 3", "state", "save"])
s = states[0]
if s["session"]["hint"]["text"] != "The saved game is damaged. A new game has begun":
    fail("hint: %s" % s["session"]["hint"])
if s["inventory"] or len(s["items"]) != 17 or s["save"]["exists"]:
    fail("not a new game: %s items, inventory %s" % (len(s["items"]), s["inventory"]))
if lines[-1] != "saved to " + data + "/savedata.json":
    fail("save said: %s" % lines)
with open(os.path.join(data, "savedata.json.damaged")) as f:
    if f.read() != '{"playerPosition":{"x":1,':
        fail("the damaged file was not kept as it was")
EOF
echo ok
