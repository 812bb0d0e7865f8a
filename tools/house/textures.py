"""Procedural textures written as PNG with the standard library (zlib): wood, wallpaper,
plaster and the rest of the house's surfaces, the item icons and a few interface images."""

import math
import random
import struct
import zlib


def write_png(path, width, height, pixels, alpha=False):
    """pixels: rows of (r, g, b[, a]) tuples with values 0..255."""
    comps = 4 if alpha else 3
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for p in row:
            raw.extend(bytes(max(0, min(255, int(c))) for c in p[:comps]))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
                + chunk(b"IEND", b""))


class Noise:
    """Tileable value noise on a grid of `cells` per texture side."""

    def __init__(self, seed, cells):
        rnd = random.Random(seed)
        self.cells = cells
        self.grid = [[rnd.random() for _ in range(cells)] for _ in range(cells)]

    def at(self, u, v):
        x, y = u * self.cells, v * self.cells
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - x0, y - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        g = self.grid
        n = self.cells
        a = g[y0 % n][x0 % n]
        b = g[y0 % n][(x0 + 1) % n]
        c = g[(y0 + 1) % n][x0 % n]
        d = g[(y0 + 1) % n][(x0 + 1) % n]
        return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy


def fractal(seed, octaves=4, base=4):
    layers = [Noise(seed + i, base * 2 ** i) for i in range(octaves)]

    def f(u, v):
        total, amp, norm = 0.0, 1.0, 0.0
        for n in layers:
            total += n.at(u, v) * amp
            norm += amp
            amp *= 0.5
        return total / norm
    return f


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def image(size, fn):
    return [[fn(x / size, y / size) for x in range(size)] for y in range(size)]


def wood(size=128, seed=1, dark=(70, 42, 24), light=(128, 84, 50)):
    n = fractal(seed, 3, 2)
    streaks = Noise(seed + 9, 16)

    def f(u, v):
        grain = 0.5 + 0.5 * math.sin((u * 18 + n(u, v * 0.25) * 6) * math.pi)
        t = grain * 0.6 + streaks.at(u * 0.5, v * 4) * 0.4
        return mix(dark, light, t)
    return image(size, f)


def _hash(*k):
    """A repeatable number in 0..1 for integer keys."""
    h = 2166136261
    for v in k:
        h = ((h ^ (int(v) & 0xffffffff)) * 16777619) & 0xffffffff
    h ^= h >> 16
    h = (h * 0x85ebca6b) & 0xffffffff
    h ^= h >> 13
    h = (h * 0xc2b2ae35) & 0xffffffff
    h ^= h >> 16
    return (h >> 8) / float(1 << 24)


def floorboards(size=256, seed=2, boards=16):
    """Two metres of boards across and along: planks of mixed shade with staggered butt joints,
    grain and knots, nail heads at the joints, scratches, and dirt in the gaps and the worn middle."""
    n = fractal(seed, 3, 4)
    grime = fractal(seed + 4, 4, 2)
    scratch = Noise(seed + 7, 48)
    rnd = random.Random(seed)
    shades = [rnd.uniform(0.72, 1.12) for _ in range(boards)]
    joints = [sorted(rnd.uniform(0, 1) for _ in range(2)) for _ in range(boards)]
    knots = [(rnd.randrange(boards), rnd.uniform(0, 1), rnd.uniform(0.01, 0.02)) for _ in range(10)]

    def f(u, v):
        b = int(u * boards) % boards
        fu = u * boards - int(u * boards)
        edge = min(fu, 1 - fu)
        piece = 0
        dj = 1.0
        for k, j in enumerate(joints[b]):
            dj = min(dj, abs(v - j), 1 - abs(v - j))
            if v > j:
                piece = k + 1
        piece %= 2  # the piece after the last joint is the first one again across the wrap
        k = shades[b] * (0.92 + 0.16 * _hash(seed, b, piece))
        grain = 0.5 + 0.5 * math.sin((v * 36 + n(u, v) * 5 + b * 1.7 + piece * 3.1) * math.pi)
        c = mix((56, 37, 23), (108, 74, 46), grain * 0.45 + n(u * 3, v) * 0.55)
        for kb, kv, kr in knots:
            if kb == b:
                dv = min(abs(v - kv), 1 - abs(v - kv))
                d = ((fu - 0.5) / boards) ** 2 + (dv * 0.6) ** 2
                if d < kr * kr:
                    c = mix(c, (34, 20, 12), 0.75 * (1 - d / (kr * kr)))
        c = tuple(x * k for x in c)
        # Worn paths are paler and duller, dirt collects in the low spots.
        g = grime(u, v)
        c = mix(c, (118, 96, 70), max(0.0, g - 0.58) * 1.1)
        c = mix(c, (30, 22, 16), max(0.0, 0.42 - g) * 1.4)
        sc = scratch.at(u * 0.25, v * 3)
        if abs(sc - 0.5) < 0.012:
            c = mix(c, (130, 104, 78), 0.35)
        # Nail heads a little in from the joints.
        if 0.008 < dj < 0.016 and (0.22 < fu < 0.34 or 0.66 < fu < 0.78):
            c = (26, 24, 22)
        c = mix((14, 9, 6), c, min(1.0, edge * 22))
        return mix((18, 11, 7), c, min(1.0, dj * 400))
    return image(size, f)


def wallpaper(size=256, seed=3, base=(86, 78, 60), ink=(52, 40, 34)):
    """Two metres of paper: stripes and a motif, sun-faded patches, the seams between the lengths
    of paper (some lifting), a few tears down to the plaster and fly specks."""
    n = fractal(seed, 3, 8)
    fade = fractal(seed + 5, 3, 2)
    tear = fractal(seed + 11, 4, 6)
    rnd = random.Random(seed)
    tears = [(rnd.uniform(0, 1), rnd.uniform(0, 1), rnd.uniform(0.012, 0.025)) for _ in range(2)]
    specks = {(rnd.randrange(size), rnd.randrange(size)) for _ in range(90)}

    def f(u, v):
        stripe = 0.5 + 0.5 * math.cos(u * 16 * 2 * math.pi)
        mu, mv = (u * 8) % 1 - 0.5, (v * 8) % 1 - 0.5
        motif = 1.0 if (abs(mu) + abs(mv) * 0.7) < 0.22 and abs(mu) > 0.05 else 0.0
        c = mix(base, ink, stripe * 0.25 + motif * 0.5)
        fd = fade(u, v)
        c = mix(c, (c[0] * 1.18 + 10, c[1] * 1.15 + 8, c[2] * 1.05 + 6), max(0.0, fd - 0.5) * 1.6)
        c = mix(c, (38, 32, 25), max(0.0, 0.45 - fd) * 1.3)
        seam = abs((u * 4) % 1 - 0.5) * 2  # 1 at a seam
        if seam > 0.985:
            lift = _hash(seed, int(u * 4 + 0.5), int(v * 6)) > 0.6
            c = mix(c, (150, 140, 118) if lift else (36, 30, 24), 0.45)
        for tu, tv, tr in tears:
            du = min(abs(u - tu), 1 - abs(u - tu))
            dv = min(abs(v - tv), 1 - abs(v - tv))
            d = math.hypot(du, dv * 0.5) / tr + (tear(u, v) - 0.5) * 2.0
            if d < 1.0:
                c = mix(c, mix((100, 94, 82), (74, 70, 60), n(u * 4, v * 4)), 0.55)
            elif d < 1.15:
                c = mix(c, (22, 18, 14), 0.45)
        c = tuple(x * (0.9 + n(u, v) * 0.2) for x in c)
        if (int(u * size), int(v * size)) in specks:
            c = mix(c, (20, 16, 12), 0.7)
        return c
    return image(size, f)


def wall(pattern, seed, height=3.0, width=2.0):
    """A wall covering from a two-metre tile: as wide as the tile and as tall as the wall, with dirt
    rising from the foot, soot under the ceiling and a few runs of damp from the top."""
    size = len(pattern)
    rows = int(round(size * height / width))
    grime = fractal(seed + 50, 4, 4)
    fine = fractal(seed + 51, 3, 16)
    rnd = random.Random(seed + 52)
    runs = [(rnd.uniform(0, 1), rnd.uniform(0.03, 0.07), rnd.uniform(0.6, 1.6)) for _ in range(2)]

    def smooth(t):
        t = max(0.0, min(1.0, t))
        return t * t * (3 - 2 * t)

    img = []
    for row in range(rows):
        y = height * (1 - (row + 0.5) / rows)  # metres above the floor
        src = pattern[row % size]
        out = []
        for x in range(size):
            u = x / size
            g = grime(u, y / width)
            k = fine(u, y / width)
            dirt = smooth(1 - (y - 0.1) / (0.35 + 0.45 * g)) * (0.55 + 0.45 * k)
            soot = smooth((y - height + 0.6) / 0.6) * (0.3 + 0.4 * g)
            damp = 0.0
            for ru, rw, rl in runs:
                du = min(abs(u - ru), 1 - abs(u - ru)) / (rw * (0.6 + 0.8 * g))
                if du < 1 and y > height - rl:
                    damp = max(damp, (1 - du * du) * smooth((y - height + rl) / 0.5) * 0.45)
            c = src[x]
            c = mix(c, (52, 42, 26), damp)
            c = mix(c, (24, 19, 14), min(0.85, dirt * 0.85 + soot))
            out.append(c)
        img.append(out)
    return img


def plaster(size=256, seed=4, base=(120, 116, 106)):
    """Two metres of old plaster: mottled, patched, with hairline cracks and faint damp rings."""
    n = fractal(seed, 5, 4)
    cracks = fractal(seed + 3, 4, 3)
    cracks2 = fractal(seed + 8, 4, 5)
    damp = fractal(seed + 6, 3, 2)

    def f(u, v):
        c = mix((74, 70, 62), base, n(u, v))
        d = damp(u, v)
        if d > 0.58:
            c = mix(c, (92, 80, 58), min(1.0, (d - 0.58) * 5) * 0.5)
            if abs(d - 0.6) < 0.006:
                c = mix(c, (70, 56, 36), 0.5)
        crack = abs(cracks(u, v) - 0.5) if cracks2(u, v) > 0.6 else 1.0
        if crack < 0.004:
            c = mix(c, (36, 32, 26), 0.75)
        elif crack < 0.008:
            c = mix(c, (60, 56, 48), 0.25)
        return c
    return image(size, f)


def tiles(size=256, seed=5, a=(150, 150, 140), b=(60, 70, 70), count=16):
    """Two metres of chequered tiles: dirty grout, a few cracked and chipped tiles, stains."""
    n = fractal(seed, 3, 8)
    dirt = fractal(seed + 2, 4, 3)
    crack = fractal(seed + 9, 3, 2)

    def f(u, v):
        gx, gy = u * count % 1, v * count % 1
        tx, ty = int(u * count) % count, int(v * count) % count
        g = dirt(u, v)
        if gx < 0.06 or gy < 0.06:
            return mix((44, 42, 36), (20, 18, 14), min(1.0, max(0.0, g - 0.3) * 2.5))
        checker = (tx + ty) % 2
        c = tuple(x * (0.85 + n(u, v) * 0.25) for x in (a if checker else b))
        h = _hash(seed, tx, ty)
        if h > 0.9 and abs(crack(u, v) - 0.5) < 0.01:
            c = mix(c, (30, 28, 24), 0.8)
        if h < 0.05 and gx + gy < 0.4:  # a chipped corner
            c = mix((70, 66, 58), (40, 38, 34), n(u * 3, v * 3))
        edge = min(gx - 0.06, gy - 0.06, 1 - gx, 1 - gy)
        c = mix(c, (c[0] * 0.7, c[1] * 0.7, c[2] * 0.68), max(0.0, 0.08 - edge) * 8)
        return mix(c, (64, 54, 38), max(0.0, g - 0.55) * 1.4)
    return image(size, f)


def metal(size=64, seed=6, base=(90, 92, 96)):
    n = fractal(seed, 4, 4)
    return image(size, lambda u, v: tuple(x * (0.7 + n(u, v * 0.2) * 0.5) for x in base))


def fabric(size=64, seed=7, base=(96, 40, 36)):
    n = fractal(seed, 3, 8)

    def f(u, v):
        weave = 0.85 + 0.15 * ((int(u * 64) + int(v * 64)) % 2)
        return tuple(x * weave * (0.8 + n(u, v) * 0.3) for x in base)
    return image(size, f)


def boards(size=128, seed=8):
    """Rough planks nailed over windows."""
    n = fractal(seed, 3, 3)

    def f(u, v):
        plank = int(v * 4)
        edge = min(v * 4 - plank, plank + 1 - v * 4)
        grain = 0.5 + 0.5 * math.sin((u * 12 + n(u, v) * 4 + plank * 3) * math.pi)
        c = mix((60, 48, 34), (112, 92, 66), grain)
        nail = ((u * 4) % 1 - 0.1) ** 2 + ((v * 4) % 1 - 0.5) ** 2 < 0.002
        if nail:
            c = (30, 30, 30)
        return mix((18, 14, 10), c, min(1.0, edge * 30))
    return image(size, f)


def skin(size=64, seed=9):
    """The monster: grey, veined, damp."""
    n = fractal(seed, 4, 4)
    veins = fractal(seed + 2, 4, 6)

    def f(u, v):
        c = mix((54, 58, 56), (104, 106, 98), n(u, v))
        if abs(veins(u, v) - 0.5) < 0.02:
            c = mix(c, (50, 20, 24), 0.6)
        return c
    return image(size, f)


# ---- Wear: one atlas of stains drawn over walls, floors and ceilings (RGBA) ---------------------

# Cells of the atlas as (column, row, columns wide, rows high) on a 4 x 4 grid, rows counted from
# the top of the image. The house generator maps its wear quads onto them by name.
WEAR_CELLS = {
    "corner": (0, 0, 1, 2),      # dirt down a wall at a corner, darkest at the left edge and the floor
    "leak": (1, 0, 1, 2),        # water run down from a window or the ceiling, with tide marks
    "stain": (2, 0, 1, 1),       # a round damp stain with a darker rim
    "peel": (3, 0, 1, 1),        # paper torn away down to the plaster
    "scuff": (2, 1, 1, 1),       # scuffs and scrapes at furniture height
    "puddle": (3, 1, 1, 1),      # a dark dried stain on the floor
    "floor_corner": (0, 3, 1, 1),  # dust in a corner of the floor, the corner at the cell's lower left
    "smear": (1, 3, 1, 1),       # an old dark-red smear
    "web": (2, 3, 1, 1),         # a cobweb across a corner, the corner at the cell's upper left
    "mould": (3, 3, 1, 1),       # black mould specks
}


def wear_uv(name, flip_u=False):
    """The texture rectangle (u0, v0, u1, v1) of a wear cell, v counted up from the image's bottom."""
    c, r, w, h = WEAR_CELLS[name]
    u0, u1 = c / 4, (c + w) / 4
    v0, v1 = 1 - (r + h) / 4, 1 - r / 4
    pad = 1 / 512
    u0, u1, v0, v1 = u0 + pad, u1 - pad, v0 + pad, v1 - pad
    return (u1, v0, u0, v1) if flip_u else (u0, v0, u1, v1)


def wear_atlas(size=512, seed=40):
    cell = size // 4
    img = [[(40, 30, 20, 0) for _ in range(size)] for _ in range(size)]
    n = fractal(seed, 4, 4)
    fine = fractal(seed + 1, 3, 16)

    def smooth(t):
        t = max(0.0, min(1.0, t))
        return t * t * (3 - 2 * t)

    def paint(name, fn):
        c, r, w, h = WEAR_CELLS[name]
        W, H = w * cell, h * cell
        for y in range(H):
            for x in range(W):
                u, v = x / W, 1 - y / H  # v up, 0 at the cell's bottom
                px = fn(u, v, W, H)
                # Every cell fades out before its border, so neighbours never bleed into each other.
                e = min(x, W - 1 - x, y, H - 1 - y)
                a = px[3] * smooth(e / 3.0) if name not in ("corner", "floor_corner", "web") else px[3]
                img[r * cell + y][c * cell + x] = (px[0], px[1], px[2], max(0, min(255, int(a))))

    def corner(u, v, W, H):
        k = n(u * 0.5 + 0.1, v * 1.5)
        d = smooth(1 - u / (0.35 + 0.5 * k)) * (0.35 + 0.65 * smooth(1 - v / 0.9))
        d = max(d, smooth(1 - v / 0.12) * 0.55 * smooth(1 - u * 0.9))
        d *= 0.7 + 0.5 * fine(u, v)
        return (28, 22, 16, 235 * min(1.0, d) * smooth(u * 1.0 + 1) * smooth((1 - u) * 6))

    def leak(u, v, W, H):
        # Runs from the top, wider above and fading out downwards, over a damp patch at the top.
        a = 0.0
        for i in range(7):
            x0 = 0.12 + 0.76 * _hash(seed, i)
            end = 0.1 + 0.6 * _hash(seed, i, 2)
            wid = 0.025 + 0.05 * _hash(seed, i, 3) * (0.3 + v)
            du = abs(u - x0 - 0.03 * math.sin(v * 7 + i) - 0.02 * (n(u, v) - 0.5)) / wid
            if du < 1 and v > end:
                a = max(a, (1 - du * du) * (0.25 + 0.75 * smooth((v - end) / 0.35)))
        a = max(a, smooth((v - 0.7) / 0.3) * 0.85 * (0.5 + 0.7 * n(u * 2, v)))
        edge = abs(a - 0.55) < 0.05
        col = (44, 34, 20) if edge else (62, 50, 30)
        return (*col, 190 * min(1.0, a * (0.75 + 0.4 * fine(u, v))))

    def stain(u, v, W, H):
        d = math.hypot(u - 0.5, v - 0.5) * 2 + (n(u, v) - 0.5) * 0.6
        if d > 1:
            return (60, 44, 24, 0)
        rim = smooth((d - 0.8) / 0.15) * (1 - smooth((d - 0.95) / 0.05))
        inner = 0.15 + 0.25 * smooth((d - 0.2) / 0.6) + 0.1 * fine(u, v)
        return (70 - 24 * rim, 54 - 20 * rim, 30 - 10 * rim, 255 * (inner + 0.22 * rim) * smooth((1 - d) * 5))

    def peel(u, v, W, H):
        d = math.hypot(u - 0.5, (v - 0.5) * 1.3) * 2.2 + (fine(u, v) - 0.5) * 0.9 + (n(u, v) - 0.5) * 0.5
        if d < 0.8:
            k = n(u * 3, v * 3)
            return (int(92 + 22 * k), int(86 + 20 * k), int(72 + 16 * k), 255)
        if d < 0.92:  # the torn edge, lifted and shadowed
            return (26, 20, 16, 200)
        return (26, 20, 16, 150 * (1 - smooth((d - 0.92) / 0.12)))

    def scuff(u, v, W, H):
        a = 0.0
        for i in range(14):
            y0 = 0.15 + 0.7 * _hash(seed, 10, i)
            x0, x1 = 0.05 + 0.4 * _hash(seed, 11, i), 0.45 + 0.5 * _hash(seed, 12, i)
            dy = abs(v - y0 - (u - x0) * 0.15 * (_hash(seed, 14, i) - 0.5))
            if x0 < u < x1 and dy < 0.006 + 0.012 * _hash(seed, 13, i):
                a = max(a, (0.4 + 0.5 * _hash(seed, 15, i)) * smooth((u - x0) / 0.15) * smooth((x1 - u) / 0.05))
        return (24, 22, 20, 230 * a * (0.5 + 0.7 * fine(u * 2, v * 2)))

    def puddle(u, v, W, H):
        d = math.hypot(u - 0.5, v - 0.5) * 2.1 + (n(u * 0.7, v * 0.7) - 0.5) * 1.1
        return (22, 15, 10, 215 * smooth((1 - d) * 3) * (0.75 + 0.3 * fine(u, v)))

    def floor_corner(u, v, W, H):
        d = math.hypot(u, v) / (0.65 + 0.35 * n(u, v)) + (fine(u, v) - 0.5) * 0.3
        return (30, 24, 17, 235 * smooth(1 - d) * smooth((1 - u) * 6) * smooth((1 - v) * 6))

    def smear(u, v, W, H):
        a = 0.0
        for i in range(4):  # four fingers dragged down
            x0 = 0.3 + i * 0.11 + 0.02 * _hash(seed, 20, i)
            top = 0.78 - 0.06 * abs(i - 1.5)
            end = 0.18 + 0.25 * _hash(seed, 21, i)
            du = abs(u - x0 - (top - v) * 0.12) / 0.035
            if du < 1 and end < v < top:
                a = max(a, (1 - du * du) * (0.5 + 0.5 * smooth((v - end) / 0.3)) * smooth((top - v) / 0.04))
        return (64, 12, 10, 230 * a * (0.7 + 0.5 * fine(u, v)))

    def web(u, v, W, H):
        # Threads out from the corner at the upper left, and rings across them.
        x, y = u, 1 - v
        r = math.hypot(x, y)
        if r > 0.95 or r < 1e-6:
            return (200, 200, 196, 0)
        ang = math.atan2(y, x) / (math.pi / 2)  # 0..1 across the corner
        spoke = abs((ang * 7) % 1 - 0.5) * 2
        a = 0.0
        if spoke > 0.93:
            a = 0.8
        ring = (r * 9 + ang * 0.4) % 1
        if ring < 0.06:
            a = max(a, 0.6)
        return (200, 200, 196, 150 * a * (1 - smooth((r - 0.6) / 0.35)))

    def mould(u, v, W, H):
        k = n(u * 2, v * 2)
        f2 = fine(u * 2, v * 2)
        d = math.hypot(u - 0.5, v - 0.5) * 2
        a = smooth((k + f2 * 0.8 - 0.8) * 4) * smooth((1 - d) * 2.5) * (0.5 + 0.5 * fine(u * 4, v * 4))
        return (22, 26, 16, 190 * a)

    for name, fn in (("corner", corner), ("leak", leak), ("stain", stain), ("peel", peel), ("scuff", scuff),
                     ("puddle", puddle), ("floor_corner", floor_corner),
                     ("smear", smear), ("web", web), ("mould", mould)):
        paint(name, fn)
    return img


def books(size=128, seed=31):
    """Spines of books on a shelf, one metre along: mixed colours and heights, dark above them."""
    rnd = random.Random(seed)
    colours = [(96, 30, 26), (40, 52, 80), (44, 66, 40), (110, 88, 52), (70, 40, 60), (30, 30, 30),
               (120, 104, 80)]
    spines = []
    x = 0
    while x < size:
        w = rnd.randint(4, 9)
        spines.append((x, min(size, x + w), rnd.uniform(0.62, 0.98), rnd.choice(colours), rnd.random()))
        x += w
    n = fractal(seed, 3, 8)
    img = []
    for y in range(size):
        row = []
        v = 1 - y / size
        for px in range(size):
            c = (14, 10, 8)
            for x0, x1, top, col, band in spines:
                if x0 <= px < x1:
                    if v < top and px > x0:
                        k = 0.75 + 0.35 * math.sin((px - x0) / (x1 - x0) * math.pi)
                        c = tuple(ch * k * (0.85 + 0.3 * n(px / size, v)) for ch in col)
                        if abs(v - top * (0.75 + 0.1 * band)) < 0.02 or abs(v - 0.12) < 0.015:
                            c = (150, 124, 70)  # gilt bands
                    break
            row.append(c)
        img.append(row)
    return img


def solid(size, color):
    return [[color for _ in range(size)] for _ in range(size)]


# ---- Icons and interface images (RGBA) ----------------------------------------------------------

def _canvas(size):
    return [[(0, 0, 0, 0) for _ in range(size)] for _ in range(size)]


def _disc(img, cx, cy, r, color):
    size = len(img)
    for y in range(max(0, int(cy - r - 1)), min(size, int(cy + r + 2))):
        for x in range(max(0, int(cx - r - 1)), min(size, int(cx + r + 2))):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                img[y][x] = color


def _rect(img, x0, y0, x1, y1, color):
    size = len(img)
    for y in range(max(0, int(y0)), min(size, int(y1))):
        for x in range(max(0, int(x0)), min(size, int(x1))):
            img[y][x] = color


def _line(img, x0, y0, x1, y1, w, color):
    steps = int(max(abs(x1 - x0), abs(y1 - y0))) * 2 + 1
    for i in range(steps + 1):
        t = i / steps
        _disc(img, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, w / 2, color)


def icon_key(size=128):
    img = _canvas(size)
    gold = (212, 170, 70, 255)
    _disc(img, 40, 64, 24, gold)
    _disc(img, 40, 64, 12, (0, 0, 0, 0))
    _rect(img, 60, 58, 116, 70, gold)
    _rect(img, 96, 70, 104, 86, gold)
    _rect(img, 108, 70, 116, 82, gold)
    return img


def icon_crowbar(size=128):
    img = _canvas(size)
    steel = (150, 40, 36, 255)
    _line(img, 24, 108, 100, 24, 10, steel)
    _line(img, 100, 24, 112, 36, 9, steel)
    _line(img, 24, 108, 14, 100, 9, steel)
    return img


def icon_lockpick(size=128):
    img = _canvas(size)
    steel = (190, 196, 204, 255)
    _rect(img, 14, 54, 62, 74, (70, 50, 36, 255))
    _line(img, 62, 64, 110, 64, 5, steel)
    _line(img, 110, 64, 116, 54, 5, steel)
    return img


def icon_doll(size=128):
    img = _canvas(size)
    cloth = (150, 120, 86, 255)
    _disc(img, 64, 30, 18, cloth)
    _rect(img, 50, 46, 78, 92, cloth)
    _line(img, 50, 56, 24, 70, 10, cloth)
    _line(img, 78, 56, 104, 70, 10, cloth)
    _line(img, 56, 92, 46, 118, 11, cloth)
    _line(img, 72, 92, 82, 118, 11, cloth)
    _line(img, 56, 24, 62, 30, 3, (20, 10, 10, 255))
    _line(img, 62, 24, 56, 30, 3, (20, 10, 10, 255))
    _line(img, 68, 24, 74, 30, 3, (20, 10, 10, 255))
    _line(img, 74, 24, 68, 30, 3, (20, 10, 10, 255))
    _line(img, 40, 60, 90, 80, 3, (200, 200, 210, 255))  # the pin
    return img


def ui_round(size=128, fill=(255, 255, 255, 110), ring=(255, 255, 255, 200)):
    img = _canvas(size)
    _disc(img, size / 2, size / 2, size / 2 - 1, ring)
    _disc(img, size / 2, size / 2, size / 2 - 6, fill)
    return img


def ui_panel(size=64, fill=(14, 12, 12, 215), edge=(120, 100, 80, 255)):
    img = [[fill for _ in range(size)] for _ in range(size)]
    for i in range(size):
        for k in (0, 1, size - 2, size - 1):
            img[k][i] = edge
            img[i][k] = edge
    return img


def vignette(size=128, color=(90, 0, 0)):
    img = []
    for y in range(size):
        row = []
        for x in range(size):
            d = math.hypot(x / size - 0.5, y / size - 0.5) / 0.7071
            row.append((*color, int(255 * min(1.0, max(0.0, (d - 0.25) / 0.75)) ** 1.5)))
        img.append(row)
    return img


def blood(size=128, seed=11):
    n = fractal(seed, 4, 3)
    img = []
    for y in range(size):
        row = []
        for x in range(size):
            v = n(x / size, y / size)
            a = 255 if v > 0.55 else int(max(0.0, (v - 0.45) * 10) * 255)
            row.append((110, 0, 4, a))
        img.append(row)
    return img


def write_all(folder):
    """Writes every texture the scenes name; returns their asset names."""
    opaque = {
        "wood": wood(), "wood_dark": wood(seed=21, dark=(38, 24, 16), light=(76, 50, 32)),
        "floorboards": floorboards(), "wallpaper": wall(wallpaper(), 3),
        "wallpaper_green": wall(wallpaper(seed=23, base=(58, 74, 60), ink=(30, 42, 34)), 23),
        "wallpaper_red": wall(wallpaper(seed=24, base=(92, 52, 50), ink=(50, 24, 26)), 24),
        "plaster": plaster(), "plaster_wall": wall(plaster(), 4), "tiles": tiles(), "metal": metal(), "fabric": fabric(),
        "fabric_blue": fabric(seed=27, base=(44, 54, 86)), "boards": boards(), "skin": skin(),
        "linen": fabric(seed=28, base=(170, 164, 150)), "books": books(),
    }
    rgba = {
        "icon_key": icon_key(), "icon_crowbar": icon_crowbar(), "icon_lockpick": icon_lockpick(),
        "icon_doll": icon_doll(), "ui_round": ui_round(), "ui_handle": ui_round(64, (255, 255, 255, 170)),
        "ui_panel": ui_panel(), "ui_panel_solid": ui_panel(fill=(14, 12, 12, 255)), "dread": vignette(), "blood": blood(),
        "wear": wear_atlas(),
    }
    names = []
    for name, img in opaque.items():
        write_png("%s/%s.png" % (folder, name), len(img[0]), len(img), img)
        names.append("textures/" + name)
    for name, img in rgba.items():
        write_png("%s/%s.png" % (folder, name), len(img[0]), len(img), img, alpha=True)
        names.append("textures/" + name)
    return names
