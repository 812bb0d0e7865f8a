#!/bin/sh
# The pause menu's light slider in the shipped level: it starts at the level's own light, and at its
# top the picture is plainly brighter (mean of the drawn frame, same view).
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$(SDL_VIDEODRIVER=offscreen "$bin" --headless --data-dir "$dir" --exec "scene Level1; wait 1; \
click ObjectiveButton; monster freeze; look 90 10; frames 20; state; screenshot $dir/start.png; click MenuButton; \
frames 2; slider LightSlider 1; click ResumeButton; frames 5; state; screenshot $dir/top.png") ||
    { echo "FAIL: exit $?: $out"; exit 1; }
case "$out" in
    *"not available here"*) echo "skip: no offscreen OpenGL on this machine"; exit 0 ;;
esac
echo "$out" | python3 -c '
import json, struct, sys, zlib

def mean(path):
    """Mean of the colour channels in the left quarter of an 8-bit RGB or RGBA PNG (away from the
    flashlight; a row decodes from its left end, so the rest of it is skipped)."""
    data = open(path, "rb").read()
    i, idat = 8, b""
    while i < len(data):
        n, = struct.unpack(">I", data[i:i + 4])
        kind, body = data[i + 4:i + 8], data[i + 8:i + 8 + n]
        i += 12 + n
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
    raw, bpp = zlib.decompress(idat), 4 if colour == 6 else 3
    stride, part = w * bpp, (w // 4) * bpp
    prev, total, p = bytearray(part), 0, 0
    for _ in range(h):
        f, line = raw[p], bytearray(raw[p + 1:p + 1 + part])
        p += 1 + stride
        for x in range(part):
            a = line[x - bpp] if x >= bpp else 0
            b, c = prev[x], prev[x - bpp] if x >= bpp else 0
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        total += sum(v for k, v in enumerate(line) if k % bpp < 3)
        prev = line
    return total / ((w // 4) * h * 3)

states = [json.loads(l) for l in sys.stdin if l.startswith("{")]
assert len(states) == 2, states
start, top = (s["settings"]["ambientLight"][0] for s in states)
assert abs(start - 25 / 255) < 1e-3, "the level starts at light %s, not the slider step it shows" % start
assert abs(top - 55 / 255) < 1e-3, "the slider at its top set light %s" % top
before, after = mean(sys.argv[1] + "/start.png"), mean(sys.argv[1] + "/top.png")
assert after > before * 1.25, "the top of the light slider drew %.1f against %.1f at the start" % (after, before)
' "$dir" || { echo "FAIL"; exit 1; }
echo ok
