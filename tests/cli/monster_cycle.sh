#!/bin/sh
# The monster of a new game wakes after ten seconds: the music ducks, the warning particles run and
# the post-processing comes on (it is off while the monster sleeps). The player starts upstairs,
# and the upper floor is the one drawn. The monster is kept from spotting the player before it wakes.
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$bin" --headless --data-dir "$dir" --exec "scene Level1; monster sleep; wait 1; state; wait 10; state") || { echo "FAIL: exit $?"; exit 1; }
before=$(echo "$out" | grep "^{" | sed -n 1p)
after=$(echo "$out" | grep "^{" | sed -n 2p)
echo "$before" | grep -q '"awaken":false' || { echo "FAIL: awake too early: $before"; exit 1; }
echo "$before" | grep -q '"particlesPlaying":false' || { echo "FAIL: particles too early: $before"; exit 1; }
echo "$before" | grep -q '"camEffect":false' || { echo "FAIL: post-processing on while asleep: $before"; exit 1; }
echo "$after" | grep -q '"awaken":true' || { echo "FAIL: not awake: $after"; exit 1; }
echo "$after" | grep -q '"particlesPlaying":true' || { echo "FAIL: no particles: $after"; exit 1; }
echo "$after" | grep -q '"musicVolume":0.2' || { echo "FAIL: music not ducked: $after"; exit 1; }
echo "$after" | grep -q '"camEffect":true' || { echo "FAIL: no post-processing while awake: $after"; exit 1; }
echo "$after" | grep -q '"onFloorTwo":true' || { echo "FAIL: not upstairs: $after"; exit 1; }
echo "$after" | grep -Eq '"floors":\{"currentLevel":2,"floor1Renderers":[0-9]+,"floor1Enabled":([0-9]+),"floor2Renderers":([0-9]+),"floor2Enabled":\2\}' ||
    { echo "FAIL: the upper floor is not the one drawn: $after"; exit 1; }
echo ok
