#!/bin/sh
# Numbers and files that would crash or stall the game, given the way a player or a damaged disk
# gives them, on the shipped level: each gets its reason and a safe outcome, and the game goes on.
bin="$1"
src="$2"
dir=$(mktemp -d)
trap 'chmod -R u+w "$dir"; rm -rf "$dir"' EXIT

python3 - "$bin" "$src" "$dir" <<'PYEOF' || exit 1
import json, math, os, subprocess, sys

binary, source, work = sys.argv[1:4]
n = [0]

def fail(why):
    sys.exit("FAIL: " + why)

def fresh():
    n[0] += 1
    d = os.path.join(work, "data%d" % n[0])
    os.makedirs(d)
    return d

def run(commands, data, expect=0, clock=22000051, env=None, timeout=120):
    args = [binary, "--headless", "--data-dir", data, "--clock-ms", str(clock), "--exec", "; ".join(commands)]
    e = dict(os.environ)
    e.update(env or {})
    try:
        p = subprocess.run(args, capture_output=True, text=True, timeout=timeout, env=e)
    except subprocess.TimeoutExpired:
        fail("%s did not finish within %d s" % (commands, timeout))
    if p.returncode != expect:
        fail("%s exited %d, expected %d: %s" % (commands, p.returncode, expect, p.stderr[-1500:]))
    states = [json.loads(l) for l in p.stdout.splitlines() if l.startswith("{")]
    return states, p.stdout, p.stderr

START = ["scene Level1", "wait 1"]

# Huge coordinates from the console are refused with the reason (exit 2); nothing reaches the physics.
for line in ["teleport -1 3.4028235e38 0.5", "teleport 5000 0 0", "monster teleport 0 1e38 0"]:
    _, _, err = run(START + [line, "give Doll", "give Doll"], fresh(), expect=2)
    if "outside the level" not in err:
        fail("%s: no reason given: %s" % (line, err))
states, _, _ = run(START + ["teleport -4.6 0.62 27.5", "state"], fresh())
if abs(states[0]["player"]["pos"][2] - 27.5) > 0.05:
    fail("a teleport inside the level did not move the player: %s" % states[0]["player"]["pos"])

# A save made in play, then spoilt in the ways a disk or a hand could spoil it.
data = fresh()
run(START + ["give Doll", "save"], data)
with open(os.path.join(data, "savedata.json")) as f:
    good = json.load(f)

def spoilt(change):
    d = json.loads(json.dumps(good))
    change(d)
    return json.dumps(d, separators=(",", ":"))

bad_saves = {
    "player far up": spoilt(lambda d: d["playerPosition"].update(y=1e38)),
    "player outside the house": spoilt(lambda d: d["playerPosition"].update(x=5000)),
    "no positions": "{}",
    "last item id": spoilt(lambda d: d["itemDatas"].append({"itemId": 2147483647, "placeId": 0,
                                                              "rotation": {"x": 0, "y": 0, "z": 0},
                                                              "type": "D"})),
}
for what, text in bad_saves.items():
    d = fresh()
    with open(os.path.join(d, "savedata.json"), "w") as f:
        f.write(text)
    # Continue from the main menu as a player does, then summon a few items.
    states, _, err = run(["click LoadGameButton", "click LoadGameYes", "wait 3", "give Doll", "give Doll",
                          "give Lockpick", "state"], d)
    s = states[-1]
    if s["scene"] != "Level1" or s["session"]["hint"]["text"] != "The saved game is damaged. A new game has begun":
        fail("%s: not reported as damaged: %s %s" % (what, s["scene"], s["session"]["hint"]))
    with open(os.path.join(d, "savedata.json.damaged")) as f:
        if f.read() != text:
            fail("%s: the damaged file was not kept as it was" % what)
    if len(s["inventory"]) != 3:
        fail("%s: the summons after it: %s" % (what, s["inventory"]))

# A refused save and a failed one: the reason, exit status 1.
_, _, err = run(["save"], fresh(), expect=1)
if "save: no level is running" not in err:
    fail("save in the main menu: %s" % err)
_, _, err = run(["scene Level1", "save"], fresh(), expect=1)
if "nothing saved: the level has not started yet" not in err:
    fail("save before the start: %s" % err)
d = fresh()
os.makedirs(os.path.join(d, "savedata.json"))  # the name is taken by a directory
_, _, err = run(START + ["save"], d, expect=1)
if "cannot replace" not in err:
    fail("a failed write was not reported: %s" % err)

# A screenshot that cannot be written is a failure of the command, not a malformed one.
p = subprocess.run([binary, "--headless", "--data-dir", fresh(), "--exec",
                    "frames 2; screenshot %s/no/such/dir/shot.png" % work],
                   capture_output=True, text=True, env=dict(os.environ, SDL_VIDEODRIVER="offscreen"))
if "not available here" not in p.stdout and (p.returncode != 1 or "nyxmoor: screenshot: " not in p.stderr):
    fail("a failed screenshot write exited %d: %s" % (p.returncode, p.stderr[-500:]))

# Preferences that are a pipe or a link to an endless device do not hold up the start.
for what, make in [("pipe", lambda p: os.mkfifo(p)), ("link to /dev/zero", lambda p: os.symlink("/dev/zero", p))]:
    d = fresh()
    make(os.path.join(d, "prefs.json"))
    states, _, err = run(["frames 3", "state"], d, timeout=30)
    if "not a regular file" not in err or not os.path.lexists(os.path.join(d, "prefs.json.damaged")):
        fail("%s: not reported and set aside: %s" % (what, err))
    if states[-1]["settings"]["sens"] != 0.5:
        fail("%s: the defaults were not stored again: %s" % (what, states[-1]["settings"]))

# A stored sensitivity far out of range is read by the level through the same rule as the menu:
# a drag on the look pad leaves finite angles, and the save keeps them.
d = fresh()
with open(os.path.join(d, "prefs.json"), "w") as f:
    f.write('{"floats": {"sens": 3e38, "masterVolume": 0.5}, "ints": {}}')
states, _, _ = run(START + ["state", "touch 0 began 900 300", "frames 1", "touch 0 moved 960 320", "frames 1",
                            "touch 0 ended 960 320", "frames 5", "state", "save"], d)
before, after = states
look = after["player"]["look"]
if not all(math.isfinite(a) for a in look) or look == before["player"]["look"]:
    fail("the look after a drag: %s, was %s" % (look, before["player"]["look"]))
with open(os.path.join(d, "savedata.json")) as f:
    saved = json.load(f)
if abs(saved["xAxisMovementRotation"] - look[0]) > 1e-3:
    fail("the saved look %s is not the look %s" % (saved["xAxisMovementRotation"], look))

# Temporary files of saves killed midway are removed at the start; one of a running writer stays.
d = fresh()
stale = os.path.join(d, "savedata.json.tmp.999999999")
live = os.path.join(d, "savedata.json.tmp.%d" % os.getpid())
for p in (stale, live):
    with open(p, "w") as f:
        f.write("{")
run(["frames 1"], d)
if os.path.exists(stale) or not os.path.exists(live):
    fail("stale temporary files: %s" % sorted(os.listdir(d)))

# Headless runs draw from the clock as the desktop does: different starts, different reminders.
texts = set()
for clock in range(1000000, 1000000 + 4 * 7919, 7919):
    states, _, _ = run(["frames 1", "state"], fresh(), clock=clock)
    texts.add(states[0]["reminders"][0]["text"] if states[0]["reminders"] else None)
if len(texts) < 2:
    fail("four starts drew the same reminder: %s" % texts)

# A level that cannot be loaded: new game from the menu shows why and the menu comes back.
assets = os.path.join(work, "assets")
os.makedirs(os.path.join(assets, "scenes"))
for sub in ("sounds", "textures", "shaders"):
    if os.path.exists(os.path.join(source, "assets", sub)):
        os.symlink(os.path.join(source, "assets", sub), os.path.join(assets, sub))
for scene in ("MainMenu.gltf", "Loading.gltf"):
    os.symlink(os.path.join(source, "assets", "scenes", scene), os.path.join(assets, "scenes", scene))
with open(os.path.join(source, "assets", "scenes", "Level1.gltf")) as f:
    level = json.load(f)
player = next(i for i, n in enumerate(level["nodes"]) if n.get("extras", {}).get("tag") == "Player")
level["nodes"][player]["translation"] = [0, 3e38, 0]
with open(os.path.join(assets, "scenes", "Level1.gltf"), "w") as f:
    json.dump(level, f)
os.symlink(os.path.join(source, "assets", "scenes", "Level1.bin"), os.path.join(assets, "scenes", "Level1.bin"))
states, _, err = run(["click NewGameButton", "click NewGameYes", "wait 1", "state", "wait 5", "state"], fresh(),
                     env={"NYX_ASSETS": assets})
loading, menu = states
if loading["scene"] != "Loading" or menu["scene"] != "MainMenu":
    fail("scenes %s then %s" % (loading["scene"], menu["scene"]))
shown = loading["loading"]["text"]
if not shown.startswith("The level could not be loaded\n") or "translation" not in shown:
    fail("the loading screen shows: %r" % shown)
if "The level could not be loaded" not in err or "translation" not in err:
    fail("no reason: %s" % err[-800:])
p = subprocess.run([binary, "--check-scene", os.path.join(assets, "scenes", "Level1.gltf")],
                   capture_output=True, text=True, env=dict(os.environ, NYX_ASSETS=assets))
if p.returncode != 1 or "translation: expected a point within 10000" not in p.stdout:
    fail("--check-scene did not say so: %s" % p.stdout[-800:])
PYEOF
echo ok
