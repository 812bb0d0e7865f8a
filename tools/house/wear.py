"""Wear on the house's rooms: skirting boards, and stains from one shared atlas laid just off the
walls, floors and ceilings (dirt in the corners, water run under the windows, damp patches, torn
paper, scuffs, cobwebs, mould). The dirt along the foot of the walls and the soot under the
ceilings are in the wall textures themselves; the stains are kept small, as every pixel they
cover is drawn twice.

Everything of a room goes into two meshes: the skirting (opaque, merged with the rest of the
house) and the stains (blended, one draw for the room, left out with the room when it is not
seen). Neither has a collider, so nothing the player touches, sees through the look-at ray or
walks on changes. The placement is drawn from
a fixed seed per room, so every run writes the same house.
"""

import random

from gltf import Material, Mesh, Node
from shapes import box, quad, stretches_minus
from textures import wear_uv

WALL = 0.2
SILL = 0.9
LINTEL = 2.1
SKIRTING = 0.12         # height of the skirting board
OFF = 0.004             # stains lie this far off their surface
UP = (0, 1, 0)
DOWN = (0, -1, 0)

WEAR = Material("wear", (1, 1, 1, 0.96), "textures/wear")
SKIRT = Material("frame", (0.8, 0.8, 0.8, 1), "textures/wood_dark")


class Side:
    """One wall face of a room: points on it are base + along * a (+ height), facing `normal`."""

    def __init__(self, axis, at, a0, a1, inward):
        self.axis = axis        # "x": the face runs along x at z = at; "z": along z at x = at
        self.a0, self.a1 = a0, a1
        self.face = at + inward * WALL / 2
        self.inward = inward
        self.solid = []         # (s0, s1, top) stretches of wall; top is SILL under a window
        self.corner0 = self.corner1 = False

    def point(self, a, y, off=OFF):
        f = self.face + self.inward * off
        return (a, y, f) if self.axis == "x" else (f, y, a)

    @property
    def normal(self):
        return (0, 0, self.inward) if self.axis == "x" else (self.inward, 0, 0)

    @property
    def along(self):
        return (1, 0, 0) if self.axis == "x" else (0, 0, 1)


def room_sides(layout, room):
    """The four inner faces of a room, each with its stretches of solid wall."""
    x0, x1 = room["x"]
    z0, z1 = room["z"]
    sides = [Side("x", z0, x0, x1, 1), Side("x", z1, x0, x1, -1), Side("z", x0, z0, z1, 1),
             Side("z", x1, z0, z1, -1)]
    for side, at in zip(sides, (z0, z1, x0, x1)):
        lo, hi = side.a0, side.a1
        stretches = []
        windows = []
        for w in layout["walls"]:
            if w["floor"] != room["floor"] or w["along"] != side.axis or abs(w["at"] - at) > 1e-6:
                continue
            s0, s1 = max(lo, w["span"][0]), min(hi, w["span"][1])
            if s1 - s0 < 1e-6:
                continue
            part = [(s0, s1)]
            for gap in w.get("doors", []) + ([w["front_door"]] if "front_door" in w else []):
                part = stretches_minus(part, gap)
            stretches += part
            windows += [tuple(v) for v in w.get("windows", [])]
        # The walls across the ends take half a wall's thickness off each corner.
        trimmed = []
        for s0, s1 in sorted(stretches):
            c0, c1 = abs(s0 - lo) < 1e-6, abs(s1 - hi) < 1e-6
            side.corner0 |= c0
            side.corner1 |= c1
            s0, s1 = s0 + (WALL / 2 if c0 else 0), s1 - (WALL / 2 if c1 else 0)
            if s1 - s0 > 0.05:
                trimmed.append((s0, s1))
        for s0, s1 in trimmed:
            cuts = sorted(v for v in windows if v[0] < s1 and v[1] > s0)
            cursor = s0
            for v0, v1 in cuts:
                if v0 > cursor:
                    side.solid.append((cursor, v0, None))
                side.solid.append((max(cursor, v0), min(s1, v1), SILL))
                cursor = min(s1, v1)
            if s1 > cursor:
                side.solid.append((cursor, s1, None))
        side.windows = [v for v in windows if v[0] < hi and v[1] > lo]
    return sides


class Wear:
    def __init__(self, house, layout):
        self.house = house
        self.L = layout

    def build(self, group, floor):
        fy = self.L["floors"][floor]["y"]
        height = self.L["floors"][floor]["height"]
        node = group.add(Node("Wear", pos=(0, fy, 0)))
        for k, room in enumerate(r for r in self.L["rooms"] if r["floor"] == floor):
            stains = Mesh("Wear")
            skirting = Mesh("Skirting")
            rnd = random.Random("%s %d" % (room["name"], k))
            papered = room["walls"].startswith("wallpaper")
            for side in room_sides(self.L, room):
                self.wall(stains, skirting, side, height, rnd, papered)
            self.floor(stains, floor, room, rnd)
            self.ceiling(stains, floor, room, height, rnd)
            # A room's wear is its own, so what is not seen of the room is not drawn.
            of_room = node.add(Node(room["name"]))
            if not skirting.empty():
                of_room.add(Node("Skirting", mesh=skirting))
            if not stains.empty():
                of_room.add(Node("Stains", mesh=stains))

    # ---- Walls ----------------------------------------------------------------------------------
    def stain(self, m, side, a, y, w, h, cell, flip=False):
        # The cell's left edge lies at the lower end along the wall unless flipped.
        quad(m, WEAR, side.point(a, y), side.along, UP, (w, h), wear_uv(cell, flip), normal=side.normal)

    def wall(self, m, skirting, side, height, rnd, papered):
        for s0, s1, top in side.solid:
            length = s1 - s0
            mid = (s0 + s1) / 2
            # The skirting board.
            c = side.point(mid, SKIRTING / 2, 0.009)
            size = (length, SKIRTING, 0.018) if side.axis == "x" else (0.018, SKIRTING, length)
            box(skirting, SKIRT, c, size, faces={"+x", "-x", "+y", "+z", "-z"})
        # Dirt down the corners, cobwebs in some of the top corners.
        for end, at_corner in ((side.a0 + WALL / 2, side.corner0), (side.a1 - WALL / 2, side.corner1)):
            if not at_corner:
                continue
            first = end == side.a0 + WALL / 2
            stretch = next((s for s in side.solid if abs((s[0] if first else s[1]) - end) < 1e-6), None)
            if stretch is None:
                continue
            w = min(0.3, stretch[1] - stretch[0])
            top = stretch[2] or height
            h = min(top - SKIRTING, 0.9)
            a = end + (w / 2 if first else -w / 2)
            self.stain(m, side, a, SKIRTING + h / 2, w, h, "corner", flip=not first)
            if stretch[2] is None and rnd.random() < 0.45:
                s = rnd.uniform(0.35, 0.6)
                self.stain(m, side, end + (s / 2 if first else -s / 2), height - s / 2, s, s, "web", flip=not first)
        # Water run down from the windows, mould on the sills of some.
        for v0, v1 in side.windows:
            w = v1 - v0
            self.stain(m, side, (v0 + v1) / 2, (SKIRTING + SILL - 0.05) / 2, w, SILL - 0.05 - SKIRTING, "leak",
                       flip=rnd.random() < 0.5)
            if rnd.random() < 0.5:
                s = rnd.uniform(0.3, 0.5)
                self.stain(m, side, rnd.uniform(v0, v1), SILL - 0.05 - s / 2, s, s, "mould")
        # A few stains, tears and scuffs on the long stretches of plain wall.
        for s0, s1, top in side.solid:
            if top is not None or s1 - s0 < 1.4:
                continue
            for _ in range(rnd.choice((0, 1, 1, 2))):
                kind = rnd.choice(("stain", "scuff", "peel" if papered else "mould", "leak" if papered else "stain"))
                if kind == "stain":
                    s = rnd.uniform(0.4, 0.9)
                    y = rnd.uniform(1.0, height - 0.3 - s / 2)
                    w, h = s * rnd.uniform(0.8, 1.3), s
                elif kind == "scuff":
                    w, h = rnd.uniform(0.6, 1.1), 0.35
                    y = rnd.uniform(0.35, 0.9)
                elif kind == "peel":
                    w, h = rnd.uniform(0.3, 0.6), rnd.uniform(0.35, 0.7)
                    y = rnd.uniform(0.6, height - 0.4)
                elif kind == "mould":
                    s = rnd.uniform(0.3, 0.6)
                    w, h, y = s, s, rnd.uniform(height - 0.8, height - s / 2 - 0.05)
                else:
                    w, h = rnd.uniform(0.5, 0.9), rnd.uniform(1.0, 1.6)
                    y = height - h / 2 - 0.02
                if s1 - s0 < w + 0.2:
                    continue
                self.stain(m, side, rnd.uniform(s0 + w / 2 + 0.1, s1 - w / 2 - 0.1), y, w, h, kind,
                           flip=rnd.random() < 0.5)
            if rnd.random() < 0.06:
                s = rnd.uniform(0.4, 0.55)
                self.stain(m, side, rnd.uniform(s0 + s, s1 - s), rnd.uniform(0.9, 1.4), s, s * 1.3, "smear")

    # ---- Floors and ceilings ----------------------------------------------------------------------
    def open_rects(self, floor, room, ceiling):
        x0, x1 = room["x"]
        z0, z1 = room["z"]
        m = WALL / 2
        return [r for r in self.house.minus_well(floor, x0 + m, x1 - m, z0 + m, z1 - m, ceiling=ceiling)
                if r[1] - r[0] > 0.4 and r[3] - r[2] > 0.4]

    def floor(self, m, floor, room, rnd):
        rects = self.open_rects(floor, room, False)
        x0, x1 = room["x"][0] + WALL / 2, room["x"][1] - WALL / 2
        z0, z1 = room["z"][0] + WALL / 2, room["z"][1] - WALL / 2
        for cx, cz, ux, vz in ((x0, z0, 1, 1), (x1, z0, -1, 1), (x0, z1, 1, -1), (x1, z1, -1, -1)):
            s = min(0.45, (x1 - x0) / 2, (z1 - z0) / 2)
            c = (cx + ux * s / 2, OFF, cz + vz * s / 2)
            if any(r[0] - 1e-6 <= c[0] - s / 2 and c[0] + s / 2 <= r[1] + 1e-6 and
                   r[2] - 1e-6 <= c[2] - s / 2 and c[2] + s / 2 <= r[3] + 1e-6 for r in rects):
                quad(m, WEAR, c, (ux, 0, 0), (0, 0, vz), (s, s), wear_uv("floor_corner"), normal=UP)
        for _ in range(rnd.choice((0, 1, 1, 2))):
            r = rnd.choice(rects)
            s = rnd.uniform(0.5, 1.1)
            if r[1] - r[0] < s + 0.4 or r[3] - r[2] < s + 0.4:
                continue
            c = (rnd.uniform(r[0] + s / 2 + 0.2, r[1] - s / 2 - 0.2), OFF,
                 rnd.uniform(r[2] + s / 2 + 0.2, r[3] - s / 2 - 0.2))
            quad(m, WEAR, c, (1, 0, 0), (0, 0, 1), (s * rnd.uniform(0.8, 1.4), s), wear_uv("puddle"), normal=UP)

    def ceiling(self, m, floor, room, height, rnd):
        rects = self.open_rects(floor, room, True)
        for _ in range(rnd.choice((0, 0, 1))):
            r = rnd.choice(rects)
            s = rnd.uniform(0.5, 0.9)
            if r[1] - r[0] < s + 0.3 or r[3] - r[2] < s + 0.3:
                continue
            c = (rnd.uniform(r[0] + s / 2 + 0.1, r[1] - s / 2 - 0.1), height - OFF,
                 rnd.uniform(r[2] + s / 2 + 0.1, r[3] - s / 2 - 0.1))
            quad(m, WEAR, c, (1, 0, 0), (0, 0, 1), (s * rnd.uniform(0.7, 1.3), s), wear_uv("stain"), normal=DOWN)
