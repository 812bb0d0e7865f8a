#!/bin/sh
# The monster of a new game wakes after ten seconds: the music ducks, the warning particles run,
# and the first floor is drawn. The monster is kept from spotting the player before it wakes.
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$bin" --headless --data-dir "$dir" --exec "scene Level1; monster sleep; wait 1; state; wait 10; state") || { echo "FAIL: exit $?"; exit 1; }
before=$(echo "$out" | grep "^{" | sed -n 1p)
after=$(echo "$out" | grep "^{" | sed -n 2p)
echo "$before" | grep -q '"awaken":false' || { echo "FAIL: awake too early: $before"; exit 1; }
echo "$before" | grep -q '"particlesPlaying":false' || { echo "FAIL: particles too early: $before"; exit 1; }
echo "$after" | grep -q '"awaken":true' || { echo "FAIL: not awake: $after"; exit 1; }
echo "$after" | grep -q '"particlesPlaying":true' || { echo "FAIL: no particles: $after"; exit 1; }
echo "$after" | grep -q '"musicVolume":0.2' || { echo "FAIL: music not ducked: $after"; exit 1; }
echo "$after" | grep -q '"floors":{"currentLevel":1' || { echo "FAIL: floors: $after"; exit 1; }
echo ok
