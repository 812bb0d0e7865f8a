#!/bin/sh
# The main menu from the console: first-launch settings, the dialogs, continue only with a save
# file, the way through the loading scene into the level, settings kept across runs, exit.
# The level is the code-built room (this asset root has the menu and loading scenes only).
bin="$1"
src="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$dir/assets/scenes" "$dir/data"
for d in sounds textures shaders; do [ -d "$src/assets/$d" ] && ln -s "$src/assets/$d" "$dir/assets/$d"; done
ln -s "$src/assets/scenes/MainMenu.gltf" "$src/assets/scenes/Loading.gltf" "$dir/assets/scenes/"
run() { NYX_ASSETS="$dir/assets" "$bin" --headless --data-dir "$dir/data" --exec "$1" 2>"$dir/err"; }

out=$(run "frames 2; state") || fail "first launch exited $?: $(cat "$dir/err")"
echo "$out" | grep -q '"masterVolume":0.5,"sens":0.5,"brightness":0.5' || fail "defaults not stored: $out"
echo "$out" | grep -q '"menu":{"main":true' || fail "main panel not shown: $out"
echo "$out" | grep -q '"reminders":\[{"channel":"com.tallowfen.Nyxmoor","title":"A Message From Nyxmoor"' ||
    fail "no reminder: $out"

out=$(run "wait 2.1; click LoadGameButton; click LoadGameYes; state; continue") || fail "continue exited $?"
echo "$out" | grep -q '"noSaveDialog":true' || fail "no-save dialog not shown: $out"
echo "$out" | tail -n 1 | grep -qx "no saved game" || fail "continue without a save: $out"

out=$(run "wait 2.1; click OptionsButton; slider VolumeSlider 0.8; click OptionsBack; quit") || fail "options exited $?"
out=$(run "frames 2; state") || fail "second launch exited $?"
echo "$out" | grep -q '"masterVolume":0.8' || fail "volume not kept: $out"
echo "$out" | grep -q '"listenerVolume":0.8' || fail "volume not heard: $out"

echo '{}' > "$dir/data/savedata.json"
out=$(run "wait 2.1; click LoadGameButton; click LoadGameYes; frames 1; state; wait 1; state") || fail "load exited $?"
echo "$out" | head -n 1 | grep -q '"scene":"Loading".*"loadGame":true' || fail "loading scene with loadGame: $out"
echo "$out" | tail -n 1 | grep -q '"scene":"Level1".*"gameStarted":true' || fail "level not started: $out"
echo "$out" | tail -n 1 | grep -q '"loadGame":false' || fail "loadGame not cleared: $out"

out=$(run "newgame; wait 1; state") || fail "newgame exited $?"
echo "$out" | grep -q '"scene":"Level1".*"gameStarted":true' || fail "newgame did not reach the level: $out"

out=$(run "click ExitButton; state") || fail "exit exited $?"
[ -z "$out" ] || fail "the run went on after Exit: $out"
echo ok
