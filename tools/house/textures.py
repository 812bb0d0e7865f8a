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


def floorboards(size=128, seed=2):
    n = fractal(seed, 3, 4)
    rnd = random.Random(seed)
    shades = [rnd.uniform(0.75, 1.1) for _ in range(8)]

    def f(u, v):
        board = int(u * 8)
        edge = min(u * 8 - board, board + 1 - u * 8)
        k = shades[board]
        grain = 0.5 + 0.5 * math.sin((v * 30 + n(u, v) * 5 + board) * math.pi)
        c = mix((58, 38, 24), (104, 70, 44), grain * 0.5 + n(u * 3, v) * 0.5)
        c = tuple(x * k for x in c)
        return mix((20, 12, 8), c, min(1.0, edge * 40))
    return image(size, f)


def wallpaper(size=128, seed=3, base=(86, 78, 60), ink=(52, 40, 34)):
    n = fractal(seed, 3, 4)
    stain = fractal(seed + 5, 3, 2)

    def f(u, v):
        stripe = 0.5 + 0.5 * math.cos(u * 8 * 2 * math.pi)
        mu, mv = (u * 4) % 1 - 0.5, (v * 4) % 1 - 0.5
        motif = 1.0 if (abs(mu) + abs(mv) * 0.7) < 0.22 and abs(mu) > 0.05 else 0.0
        c = mix(base, ink, stripe * 0.25 + motif * 0.5)
        dirt = stain(u, v)
        c = mix(c, (40, 34, 26), max(0.0, dirt - 0.45) * 1.2)
        return tuple(x * (0.9 + n(u, v) * 0.2) for x in c)
    return image(size, f)


def plaster(size=128, seed=4, base=(120, 116, 106)):
    n = fractal(seed, 5, 4)
    cracks = fractal(seed + 3, 4, 3)

    def f(u, v):
        c = mix((74, 70, 62), base, n(u, v))
        crack = abs(cracks(u, v) - 0.5)
        if crack < 0.012:
            c = mix(c, (40, 36, 30), 0.7)
        return c
    return image(size, f)


def tiles(size=128, seed=5, a=(150, 150, 140), b=(60, 70, 70)):
    n = fractal(seed, 3, 8)

    def f(u, v):
        gx, gy = u * 8 % 1, v * 8 % 1
        if gx < 0.05 or gy < 0.05:
            return (40, 40, 36)
        checker = (int(u * 8) + int(v * 8)) % 2
        return tuple(x * (0.85 + n(u, v) * 0.25) for x in (a if checker else b))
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
        "floorboards": floorboards(), "wallpaper": wallpaper(),
        "wallpaper_green": wallpaper(seed=23, base=(58, 74, 60), ink=(30, 42, 34)),
        "wallpaper_red": wallpaper(seed=24, base=(92, 52, 50), ink=(50, 24, 26)),
        "plaster": plaster(), "tiles": tiles(), "metal": metal(), "fabric": fabric(),
        "fabric_blue": fabric(seed=27, base=(44, 54, 86)), "boards": boards(), "skin": skin(),
        "linen": fabric(seed=28, base=(170, 164, 150)),
    }
    rgba = {
        "icon_key": icon_key(), "icon_crowbar": icon_crowbar(), "icon_lockpick": icon_lockpick(),
        "icon_doll": icon_doll(), "ui_round": ui_round(), "ui_handle": ui_round(64, (255, 255, 255, 170)),
        "ui_panel": ui_panel(), "ui_panel_solid": ui_panel(fill=(14, 12, 12, 255)), "dread": vignette(), "blood": blood(),
    }
    names = []
    for name, img in opaque.items():
        write_png("%s/%s.png" % (folder, name), len(img[0]), len(img), img)
        names.append("textures/" + name)
    for name, img in rgba.items():
        write_png("%s/%s.png" % (folder, name), len(img[0]), len(img), img, alpha=True)
        names.append("textures/" + name)
    return names
