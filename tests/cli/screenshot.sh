#!/bin/sh
# Screenshots from the headless runner: a hidden window on SDL's offscreen driver draws the frame.
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

out=$(SDL_VIDEODRIVER=offscreen "$bin" --headless --data-dir "$dir" --exec "frames 2; screenshot $dir/shot.png; frames 2; state") \
    || fail "screenshot run exited $?"
case "$out" in
    *"not available here"*) echo "skip: no offscreen OpenGL on this machine ($out)"; exit 0 ;;
esac
[ -s "$dir/shot.png" ] || fail "no picture written: $out"
# PNG signature, then the IHDR chunk: width and height as 4-byte big-endian numbers.
sig=$(od -An -tx1 -N8 "$dir/shot.png" | tr -d ' \n')
[ "$sig" = "89504e470d0a1a0a" ] || fail "not a PNG file: $sig"
size=$(od -An -tu1 -j16 -N8 "$dir/shot.png" | tr -s ' ' | sed 's/^ //')
[ "$size" = "0 0 5 0 0 0 2 208" ] || fail "expected 1280 x 720, IHDR says: $size"
echo "$out" | grep -q '"frame":4' || fail "the run did not go on after the screenshot: $out"

"$bin" --headless --data-dir "$dir" --exec "screenshot $dir/shot.jpg" 2>"$dir/err"; rc=$?
[ $rc -eq 2 ] || fail "a file name without .png exited $rc"
grep -q 'must end in .png' "$dir/err" || fail "no reason given: $(cat "$dir/err")"
echo ok
