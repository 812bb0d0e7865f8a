#!/bin/sh
# The desktop game on the shipped level under a virtual X display, driven by real X pointer and key
# events (xdotool): mouse drags that start anywhere on the right half turn the view, the on-screen
# joystick dragged by the mouse walks the player, and in a lock-picking attempt letting go of Turn
# lets the rod spring back. The console (opened with the backquote key, typed into) only reads
# `state` and sets situations up. Skips when no X server can be started.
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for tool in Xvfb xdotool python3; do
    command -v "$tool" >/dev/null || { echo "skip: $tool is not installed (scripts/install-deps)"; exit 0; }
done

python3 - "$bin" "$dir" <<'EOF'
import json, os, queue, subprocess, sys, threading, time

binary, work = sys.argv[1], sys.argv[2]
W, H = 1280, 720
STAND, LOOK, LOCKED = "-4.6 0.62 27.5", "180 35", 26  # a container on the upper floor and where to look at it
SEED = "1"  # a new game whose container there draws a lockpick lock


def skip(why):
    print("skip: " + why)
    sys.exit(0)


def fail(why):
    sys.exit("FAIL: " + why)


# The X server, on a display number it picks itself.
r, w = os.pipe()
xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % (W, H), "-nolisten", "tcp"],
                        pass_fds=[w], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
os.close(w)
number = b""
while not number.endswith(b"\n"):
    chunk = os.read(r, 16)
    if not chunk:
        break
    number += chunk
if not number.strip():
    xvfb.kill()
    skip("no X server could be started (Xvfb)")
env = dict(os.environ, DISPLAY=":" + number.decode().strip())
# The game draws through the system's OpenGL driver, whose leftovers the leak checker cannot name.
env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
env.pop("SDL_VIDEODRIVER", None)

# The first command's line shows the game's loop running: its window is open by then.
game = subprocess.Popen([binary, "--data-dir", os.path.join(work, "data"), "--seed", SEED, "--exec", "state; scene Level1"],
                        env=env,
                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
lines, errors = queue.Queue(), []
threading.Thread(target=lambda: [lines.put(l) for l in game.stdout], daemon=True).start()
threading.Thread(target=lambda: [errors.append(l) for l in game.stderr], daemon=True).start()


def stop():
    if game.poll() is None:
        game.kill()
    xvfb.kill()


def xdo(*args):
    p = subprocess.run(["xdotool", *map(str, args)], env=env, capture_output=True, text=True)
    if p.returncode != 0:
        stop()
        fail("xdotool %s: %s" % (" ".join(map(str, args)), p.stderr))
    return p.stdout


def command(line):
    """Types a console line with the keyboard: backquote opens the console, Enter runs, backquote closes."""
    xdo("key", "grave")
    time.sleep(0.4)  # the game takes text only once it has seen the console open (a few slow frames)
    xdo("type", "--delay", "5", line)
    xdo("key", "Return")
    xdo("key", "grave")


def state():
    """The game's state line. A key typed while the game is inside one long frame (a level load)
    can reach it before the console has opened, so a line that does not come back is typed again."""
    for _ in range(5):
        while not lines.empty():
            lines.get_nowait()
        command("state")
        deadline = time.time() + 4
        while time.time() < deadline:
            try:
                line = lines.get(timeout=0.5)
            except queue.Empty:
                continue
            if line.startswith("{"):
                return json.loads(line)
    stop()
    fail("no state line came back; stderr: %s" % "".join(errors[-20:]))


def until(line, check, what):
    """Types a console line until the state shows its effect."""
    for _ in range(4):
        command(line)
        time.sleep(0.3)
        s = state()
        if check(s):
            return s
    stop()
    fail("%s: %s did not take effect" % (what, line))


def started():
    deadline = time.time() + 30
    while time.time() < deadline:
        s = state()
        if s["scene"] == "Level1" and s["player"]["gameStarted"]:
            return s
        time.sleep(0.3)
    stop()
    fail("the level did not start: %s" % s["player"])


# Pixels of the game (origin lower left) to X's (origin upper left), in the window.
def at(x, y):
    return ["mousemove", "--window", window, int(x), int(H - y)]


def drag(x0, y0, x1, y1, steps=8, hold=0.3):
    """Presses, moves in steps and holds; slow enough that a loaded machine's few frames still see
    the press, the movement and the hold as separate steps."""
    xdo(*at(x0, y0))
    xdo("mousedown", "1")
    time.sleep(0.15)
    for k in range(1, steps + 1):
        xdo(*at(x0 + (x1 - x0) * k / steps, y0 + (y1 - y0) * k / steps))
        time.sleep(0.06)
    time.sleep(hold)


def understood():
    """Clicks "I understand" (its centre 640, 227) on the objective panel of a new game."""
    xdo(*at(640, 227))
    xdo("mousedown", "1")
    time.sleep(0.1)
    xdo("mouseup", "1")
    time.sleep(0.3)


# A press and its release that fall into one long frame of a loaded machine can be lost, so a
# tap that did nothing (the state asked twice, to let slow frames catch up) is tapped again, slower.
def tap_until(x, y, check, what):
    for press in (0.1, 0.3, 0.6):
        xdo(*at(x, y))
        xdo("mousedown", "1")
        time.sleep(press)
        xdo("mouseup", "1")
        for _ in range(2):
            time.sleep(0.3)
            lock = state()["lockpick"]
            if check(lock):
                return lock
    fail("%s: %s" % (what, lock))


try:
    # A start can take long on a loaded machine (the sanitizer build, a cold file cache): the wait is
    # for the game's first line, for as long as the game runs, rather than for a window search.
    deadline = time.time() + 180
    while True:
        try:
            if lines.get(timeout=0.2).startswith("{"):
                break
        except queue.Empty:
            pass
        if game.poll() is not None:
            fail("the game ended before its first frame; stderr: %s" % "".join(errors[-20:]))
        if time.time() > deadline:
            fail("no first frame after 180 s; stderr: %s" % "".join(errors[-20:]))
    for _ in range(5):
        found = subprocess.run(["xdotool", "search", "--name", "^Nyxmoor$"], env=env, capture_output=True,
                               text=True).stdout.split()
        if found:
            break
        time.sleep(0.2)
    else:
        fail("no window named Nyxmoor although the game runs; stderr: %s" % "".join(errors[-20:]))
    window = found[0]
    xdo(*at(W / 2, H / 2))  # the pointer over the window gives it the keyboard
    started()
    time.sleep(0.5)
    understood()  # the objective panel is now hidden, at alpha 0, still in place

    # Look: drags to the right from the middle, from inside the hidden panel and near the right edge.
    # A machine under load may take a whole drag into one frame, or still be closing the panel, so
    # a drag that turned nothing is tried again, slower; one that never turns the view fails.
    for x, y in [(640, 360), (700, 250), (990, 530), (1230, 400)]:
        for hold in (0.3, 0.8, 1.5):
            before = state()["player"]["look"][0]
            drag(x, y, x + 40, y, hold=hold)
            xdo("mouseup", "1")
            time.sleep(0.2)
            after = state()["player"]["look"][0]
            if after - before > 1:
                break
        else:
            fail("a drag from (%d, %d) turned the view %.2f degrees" % (x, y, after - before))

    # The joystick (centre 173, 173 on a 720-pixel-high screen), dragged forward and held.
    s = state()["player"]
    drag(173, 173, 173, 253, hold=1.0)
    moving = state()["player"]
    xdo("mouseup", "1")
    time.sleep(0.2)
    still = state()["player"]
    walked = ((moving["pos"][0] - s["pos"][0]) ** 2 + (moving["pos"][2] - s["pos"][2]) ** 2) ** 0.5
    if moving["input"][1] < 0.3 or walked < 0.5:
        fail("the joystick did not walk the player: input %s, %.2f units" % (moving["input"], walked))
    if still["input"] != [0.0, 0.0]:
        fail("the joystick kept its input after the release: %s" % still["input"])

    # Lock-picking, on the container the seeded game locked with a lockpick lock.
    box = next(b for b in state()["containers"] if b["containerId"] == LOCKED)
    if box["lockType"] != "Lockpick":
        fail("seed %s drew a %s lock for container %d (the draws changed: pick a seed whose game "
             "locks it with a lockpick)" % (SEED, box["lockType"], LOCKED))
    until("give Lockpick", lambda s: any(i["type"] == "Lockpick" for i in s["inventory"]), "a lockpick")
    until("teleport " + STAND, lambda s: abs(s["player"]["pos"][2] - 27.5) < 0.2, "the stand")
    until("look " + LOOK, lambda s: s["lookAt"]["kind"] == "container", "the look at the container")
    lock = tap_until(1127, 293, lambda l: l["open"], "the search button started no lock-picking attempt")
    # A tap where the rod only turns half way (closeness 0.5, feathering 0.1), then Turn held. The
    # tap goes just outside whichever edge of the sweet spot leaves room inside the tap band.
    spot = lock["sweetSpot"]
    pos = spot["min"] - 0.05 if spot["min"] >= 0.05 else spot["max"] + 0.05
    tap_until((0.1 + 0.8 * pos) * W, 0.52 * H, lambda l: 0.4 < l["closeness"] < 0.6,
              "a tap at %.3f did not move the pick half way into the sweet spot" % pos)
    drag(1113, 167, 1113, 167, steps=1, hold=0.8)  # the Turn button
    # The rod turns over game time: a loaded machine draws few frames, so Turn is held a while longer
    # until the rod has come round (or the tries run out).
    for _ in range(6):
        held = state()["lockpick"]
        if held["turn"] and held["rodAngle"] >= 20:
            break
        time.sleep(0.5)
    xdo("mouseup", "1")
    if not held["turn"] or held["rodAngle"] < 20:
        fail("holding Turn did not turn the rod: %s" % held)
    # The rod springs back over game time; a loaded machine draws few frames, so give it a while.
    for _ in range(8):
        time.sleep(0.5)
        released = state()["lockpick"]
        if not released["turn"] and released["rodAngle"] <= 2:
            break
    else:
        fail("letting go of Turn did not let the rod spring back: %s" % released)

    command("quit")
    game.wait(timeout=10)
finally:
    stop()

alsa = [l for l in errors if l.startswith("ALSA lib") or l.startswith("AL lib")]
if alsa:
    fail("sound library noise on stderr: %s" % alsa)
if sum("runs silent" in l for l in errors) > 1:
    fail("the silent sound was reported more than once")
print("ok")
EOF
