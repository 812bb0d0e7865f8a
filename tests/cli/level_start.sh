#!/bin/sh
# A level started from the console has started after a second of play, in the level's own dim
# ambient light (not the engine's default).
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$bin" --headless --data-dir "$dir" --exec "scene Level1; wait 1; state") || { echo "FAIL: exit $?"; exit 1; }
echo "$out" | grep -q '"gameStarted":true' || { echo "FAIL: not started: $out"; exit 1; }
echo "$out" | grep -q '"frame":30' || { echo "FAIL: session frame: $out"; exit 1; }
echo "$out" | grep -q '"ambientLight":\[0.0980' || { echo "FAIL: not the level's ambient light: $out"; exit 1; }
echo ok
