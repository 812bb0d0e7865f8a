#!/bin/sh
# Every shipped scene passes the scene check (no unknown component type or field either); a damaged
# one is reported and fails it.
bin="$1"
src="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

out=$("$bin" --check-scene "$src"/assets/scenes/*.gltf 2>"$dir/notes"); rc=$?
[ $rc -eq 0 ] || fail "shipped scenes have problems (exit $rc):
$out"
[ "$out" = "ok" ] || fail "expected \"ok\", got: $out"

mkdir -p "$dir/assets/scenes"
ln -s "$src/assets/animations" "$src/assets/sounds" "$src/assets/textures" "$dir/assets/"
sed 's/"containerId": 27/"containerId": 26/' "$src/assets/scenes/Level1.gltf" > "$dir/assets/scenes/Level1.gltf"
cp "$src/assets/scenes/Level1.bin" "$dir/assets/scenes/"
out=$("$bin" --check-scene "$dir/assets/scenes/Level1.gltf" 2>/dev/null); rc=$?
[ $rc -eq 1 ] || fail "a duplicate container id passed the check (exit $rc)"
echo "$out" | grep -q "container id 26 is used 2 times" || fail "duplicate id not named: $out"
echo "$out" | grep -q "no container with id 27" || fail "missing id not named: $out"

sed 's/"type": "RenderSettings"/"type": "RenderSetings"/' "$src/assets/scenes/Level1.gltf" > "$dir/assets/scenes/Level1.gltf"
out=$("$bin" --check-scene "$dir/assets/scenes/Level1.gltf" 2>/dev/null); rc=$?
[ $rc -eq 1 ] || fail "an unknown component type passed the check (exit $rc)"
echo "$out" | grep -q "component type not known, skipped: RenderSetings" || fail "unknown type not named: $out"

"$bin" --check-scene "$dir/none.gltf" >"$dir/out" 2>/dev/null; rc=$?
[ $rc -eq 1 ] || fail "a missing file exited $rc"
grep -q "none.gltf: no such scene file" "$dir/out" || fail "missing file not named: $(cat "$dir/out")"
echo ok
