#!/bin/sh
# The monster of the real level kills on contact: asleep, when the player stands against it, and
# awake, when the player walks into it. The kill then slows the game to 0.75.
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# Asleep: two seconds into a new game the monster sleeps; it is put right beside the player.
out=$("$bin" --headless --data-dir "$dir" --exec "newgame; wait 2; state; monster teleport -8.5 0 26.45; wait 0.5; state; wait 2; state") ||
    { echo "FAIL: exit $?"; exit 1; }
asleep=$(echo "$out" | grep '^{' | sed -n 1p)
touched=$(echo "$out" | grep '^{' | sed -n 2p)
later=$(echo "$out" | grep '^{' | sed -n 3p)
echo "$asleep" | grep -q '"currentState":"Waiting"' || { echo "FAIL: not asleep: $asleep"; exit 1; }
echo "$touched" | grep -q '"gameOver":true' || { echo "FAIL: a sleeping monster did not kill: $touched"; exit 1; }
echo "$touched" | grep -q '"dead":true' || { echo "FAIL: the player is not dead: $touched"; exit 1; }
echo "$touched" | grep -q '"clip":"clips/monster_scream"' || { echo "FAIL: no scream clip: $touched"; exit 1; }
echo "$later" | grep -q '"timeScale":0.75' || { echo "FAIL: time scale: $later"; exit 1; }
echo "$later" | grep -q '"clip":"clips/monster_attack"' || { echo "FAIL: no attack clip: $later"; exit 1; }
# Awake: the hunt begins after ten seconds; the monster is held two units in front of the player,
# who walks on (it sees in front of it only, so it is not left to turn round by chance).
out=$("$bin" --headless --data-dir "$dir" --exec "newgame; wait 11; monster freeze; monster teleport -8.5 0 25; look 180 0; key w down; wait 2; key w up; wait 2; state") ||
    { echo "FAIL: exit $?"; exit 1; }
hunt=$(echo "$out" | grep '^{' | sed -n 1p)
echo "$hunt" | grep -q '"gameOver":true' || { echo "FAIL: the hunting monster did not kill: $hunt"; exit 1; }
echo "$hunt" | grep -q '"gameOverVar":true' || { echo "FAIL: no game over: $hunt"; exit 1; }
echo ok
