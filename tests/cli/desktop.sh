#!/bin/sh
# The desktop player in the shipped scenes, through the keys and controls a player uses: a key
# rebound in the options' controls panel moves the player in the level (the old one no longer
# does), Enter answers the focused dialog button, Escape opens and closes the pause menu, captions
# name the siren and where the monster's footsteps come from, and with every new setting back at
# its default the stored files are byte for byte what a player who never opened the panel leaves.
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
run() { "$bin" --headless --data-dir "$1" --clock-ms 5000 --exec "$2" 2>"$1.err"; }

# 1. Rebind "Move forward" to I, start through the dialog with Enter, walk with I, pause with Escape.
mkdir "$dir/keys"
out=$(run "$dir/keys" "frames 2; click OptionsButton; click OptionsControls; click KeyForward; frames 1; state; \
key i down; frames 1; key i up; frames 1; state; click ControlsBack; click OptionsBack; \
click NewGameButton; frames 1; state; key return down; frames 1; key return up; wait 3; state; \
key i down; wait 1; key i up; frames 1; state; key w down; wait 1; key w up; frames 1; state; \
key escape down; frames 1; key escape up; frames 1; state; key escape down; frames 1; key escape up; frames 1; state") ||
    fail "rebinding run exited $?: $(cat "$dir/keys.err")"
echo "$out" | python3 -c '
import json, sys
s = [json.loads(l) for l in sys.stdin if l.startswith("{")]
assert len(s) == 8, len(s)
waiting, bound, dialog, start, walked, old, paused, resumed = s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]
assert waiting["desktop"]["waitingForKey"] == "forward", waiting["desktop"]
assert bound["desktop"]["waitingForKey"] is None and bound["desktop"]["keys"]["forward"] == "i", bound["desktop"]
assert dialog["desktop"]["focused"] == "NewGameYes", dialog["desktop"]
assert start["scene"] == "Level1" and start["player"]["gameStarted"], (start["scene"], start.get("player"))
z0 = start["player"]["pos"][2]
# The player faces -z at the start: I walks about 3.5 m forward in a second, W (no longer bound) not at all.
assert 3.0 < z0 - walked["player"]["pos"][2] < 4.0, (z0, walked["player"]["pos"])
assert abs(old["player"]["pos"][2] - walked["player"]["pos"][2]) < 1e-3, (walked["player"]["pos"], old["player"]["pos"])
assert paused["session"]["menuAlpha"] == 1.0, paused["session"]["menuAlpha"]
assert resumed["session"]["menuAlpha"] == 0.0, resumed["session"]["menuAlpha"]
' || fail "keys (above)"
python3 - "$dir/keys/prefs.json" <<'PY' || fail "stored keys: $(cat "$dir/keys/prefs.json")"
import json, sys
j = json.load(open(sys.argv[1]))
assert j["ints"] == {"keyForward": 105}, j["ints"]
assert sorted(j["floats"]) == ["brightness", "masterVolume", "sens"], j["floats"]
PY

# 2. Captions on: the siren when the monster wakes, its footsteps 4 m behind the player.
mkdir "$dir/captions"
out=$(run "$dir/captions" "frames 2; click OptionsButton; click OptionsControls; click ToggleCaptions; \
click ControlsBack; click OptionsBack; newgame; wait 3; state; wait 8; state; monster teleport -8.5 0.62 31; frames 3; state") ||
    fail "captions run exited $?: $(cat "$dir/captions.err")"
echo "$out" | python3 -c '
import json, sys
s = [json.loads(l) for l in sys.stdin if l.startswith("{")]
assert len(s) == 3, len(s)
asleep, awake, behind = s
assert asleep["desktop"]["captions"] == [], asleep["desktop"]["captions"]
assert awake["session"]["sirenPlaying"] and "[Siren wailing]" in awake["desktop"]["captions"], awake["desktop"]
assert behind["player"]["yaw"] > 179 and behind["player"]["pos"][2] < 31 - 3.5, behind["player"]
assert "[Heavy footsteps, behind]" in behind["desktop"]["captions"], behind["desktop"]["captions"]
' || fail "captions (above)"

# 3. Every new setting changed and set back (and reset) leaves the files of a player who never
# opened the panel, with the same frames run.
mkdir "$dir/plain" "$dir/touched"
run "$dir/plain" "frames 2; click OptionsButton; frames 2; click OptionsBack; newgame; wait 3; \
key w down; wait 1; key w up; save; wait 1" >/dev/null || fail "plain run: $(cat "$dir/plain.err")"
run "$dir/touched" "frames 2; click OptionsButton; click OptionsControls; click ToggleCaptions; click ToggleInvertLook; \
click ToggleVibration; click ToggleHideTouchControls; slider ControlsSizeSlider 1.3; slider MouseSpeedSlider 0.9; \
click KeyForward; frames 1; key i down; frames 1; key i up; click ControlsReset; click ToggleCaptions; click ToggleCaptions; \
click ControlsBack; click OptionsBack; newgame; wait 3; key w down; wait 1; key w up; save; wait 1" >/dev/null ||
    fail "touched run: $(cat "$dir/touched.err")"
printf '{\n  "floats": {\n    "brightness": 0.5,\n    "masterVolume": 0.5,\n    "sens": 0.5\n  },\n  "ints": {}\n}\n' >"$dir/expected"
cmp -s "$dir/expected" "$dir/plain/prefs.json" || fail "plain prefs.json: $(cat "$dir/plain/prefs.json")"
cmp -s "$dir/plain/prefs.json" "$dir/touched/prefs.json" || fail "prefs.json differs: $(cat "$dir/touched/prefs.json")"
[ -s "$dir/plain/savedata.json" ] || fail "no save written"
cmp -s "$dir/plain/savedata.json" "$dir/touched/savedata.json" || fail "savedata.json differs"

# 4. A spell key presses its spell button in the level: 1 casts Freeze and spends a doll.
mkdir "$dir/spell"
out=$(run "$dir/spell" "newgame; wait 3; give Doll 3; frames 2; key 1 down; frames 1; key 1 up; frames 5; state") ||
    fail "spell run exited $?: $(cat "$dir/spell.err")"
echo "$out" | python3 -c '
import json, sys
s = [json.loads(l) for l in sys.stdin if l.startswith("{")][-1]
assert s["spells"]["active"] == "Freeze", s["spells"]
assert [i["type"] for i in s["inventory"]] == ["Doll", "Doll"], s["inventory"]
' || fail "spell key (above)"

# 5. The scene check refuses a main menu whose intro clip is missing.
src=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$dir/assets/scenes"
ln -s "$src/assets/sounds" "$src/assets/textures" "$src/assets/shaders" "$src/assets/video" "$dir/assets/"
cp "$src/assets/scenes/Loading.gltf" "$dir/assets/scenes/"
sed 's#"video/intro.webm"#"video/gone.webm"#' "$src/assets/scenes/MainMenu.gltf" >"$dir/assets/scenes/MainMenu.gltf"
out=$("$bin" --check-scene "$dir/assets/scenes/MainMenu.gltf" 2>/dev/null); rc=$?
[ $rc -eq 1 ] || fail "a missing intro clip passed the scene check (exit $rc)"
echo "$out" | grep -q 'the clip "video/gone.webm" cannot be played' || fail "missing clip not named: $out"
echo ok
