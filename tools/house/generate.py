#!/usr/bin/env python3
"""Builds the game's scenes from tools/house/house.toml:

  assets/scenes/Level1.gltf (+ .bin)   the house, its people, volumes and interface
  assets/scenes/MainMenu.gltf          the main menu
  assets/scenes/Loading.gltf           the loading scene
  assets/textures/*.png                procedural textures and icons
  assets/animations/hand.json          the flashlight hand's animator

Run it by hand from the repository root (python3 tools/house/generate.py) and commit the output.
It checks its own work: every item place must rest on a surface it built, every container needs
an id, and nothing may stand in a doorway; it stops with a message otherwise.
"""

import json
import math
import os
import sys
import tomllib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import furniture as F  # noqa: E402
import interface  # noqa: E402
import models  # noqa: E402
import navbake  # noqa: E402
import gesture_testbed
import textures  # noqa: E402
import visibility  # noqa: E402
import wear  # noqa: E402
from gltf import Animation, Material, Mesh, Node, Writer, quat_euler, quat_rotate  # noqa: E402
from shapes import box  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
WALL = 0.2          # wall thickness, metres
DOOR_HEIGHT = 2.4   # top of door gaps above the floor
SILL = 0.9          # window sill above the floor
LINTEL = 2.1        # window top above the floor
EYE = 1.05          # the camera sits this far above the player's body
PLAYER_HEIGHT = 1.2  # the player's capsule; the body's origin is its centre
RAIL_END_GAP = 0.5  # along the slope, between a flight's railing and each of its ends
IGNORE = "Ignore Raycast"
TILE = 0.5          # the house's surface textures cover two metres each way

MAT = {
    "floorboards": Material("floorboards", (1, 1, 1, 1), "textures/floorboards"),
    "tiles": Material("tiles", (1, 1, 1, 1), "textures/tiles"),
    "plaster": Material("plaster", (1, 1, 1, 1), "textures/plaster_wall"),
    "ceiling": Material("ceiling", (0.7, 0.68, 0.64, 1), "textures/plaster"),
    "wallpaper": Material("wallpaper", (1, 1, 1, 1), "textures/wallpaper"),
    "wallpaper_green": Material("wallpaper_green", (1, 1, 1, 1), "textures/wallpaper_green"),
    "wallpaper_red": Material("wallpaper_red", (1, 1, 1, 1), "textures/wallpaper_red"),
    "exterior": Material("exterior", (0.35, 0.33, 0.3, 1), "textures/plaster"),
    "boards": Material("boards", (1, 1, 1, 1), "textures/boards"),
    "frame": Material("frame", (0.8, 0.8, 0.8, 1), "textures/wood_dark"),
    "stair": Material("stair", (1, 1, 1, 1), "textures/wood"),
    "dark_glass": Material("dark_glass", (0.02, 0.02, 0.03, 1), roughness=0.1),
}


class LayoutError(Exception):
    pass


def comp(kind, **fields):
    return {"type": kind, **fields}


def box_collider(size, center=(0, 0, 0), trigger=False):
    c = {"type": "BoxCollider", "size": [round(v, 6) for v in size]}
    if any(abs(v) > 1e-9 for v in center):
        c["center"] = [round(v, 6) for v in center]
    if trigger:
        c["isTrigger"] = True
    return c


def volume(name, lo, hi, tag=None, components=()):
    """A trigger box from corner lo to corner hi (world), on the layer ray casts ignore."""
    c = [(lo[i] + hi[i]) / 2 for i in range(3)]
    s = [hi[i] - lo[i] for i in range(3)]
    return Node(name, pos=c, tag=tag, layer=IGNORE, components=[box_collider(s, trigger=True), *components])


class House:
    def __init__(self, layout):
        self.L = layout
        self.floors = layout["floors"]
        self.surfaces = []   # (label, x0, x1, z0, z1, top y) item-bearing tops, world
        self.solids = []     # (label, x0, x1, z0, z1, y0, y1) footprints, world, for the layout checks
        self.counter = {}

    def unique(self, base):
        n = self.counter.get(base, 0) + 1
        self.counter[base] = n
        return "%s %d" % (base, n)

    def room_at(self, floor, x, z):
        for r in self.L["rooms"]:
            if r["floor"] == floor and r["x"][0] <= x <= r["x"][1] and r["z"][0] <= z <= r["z"][1]:
                return r
        return None

    # ---- Floors and ceilings --------------------------------------------------------------------
    def floors_and_ceilings(self, group, floor):
        fy = self.floors[floor]["y"]
        height = self.floors[floor]["height"]
        st = self.L["stairs"]
        for r in (r for r in self.L["rooms"] if r["floor"] == floor):
            cover = MAT[r.get("floor_cover", "floorboards")]
            m = Mesh("Floor " + r["name"])
            x0, x1 = r["x"]
            z0, z1 = r["z"]
            for (a0, a1, b0, b1) in self.minus_well(floor, x0, x1, z0, z1):
                box(m, cover, ((a0 + a1) / 2, -0.005, (b0 + b1) / 2), (a1 - a0, 0.01, b1 - b0), faces={"+y"},
                    uv_scale=TILE, uv_offset=(a0 * TILE, -b1 * TILE))
            c = Mesh("Ceiling " + r["name"])
            for (a0, a1, b0, b1) in self.minus_well(floor, x0, x1, z0, z1, ceiling=True):
                box(c, MAT["ceiling"], ((a0 + a1) / 2, height + 0.005, (b0 + b1) / 2), (a1 - a0, 0.01, b1 - b0),
                    faces={"-y"}, uv_scale=TILE, uv_offset=(a0 * TILE, b0 * TILE))
            room = group.add(Node(r["name"], pos=(0, fy, 0)))
            room.add(Node("Floor", mesh=m))
            room.add(Node("Ceiling", mesh=c))
        # The walkable slab: one box per rectangle, holes left for the stairwell.
        ext = self.extent(floor)
        slab = group.add(Node("Floor Slab", pos=(0, fy, 0)))
        for (a0, a1, b0, b1) in self.minus_well(floor, *ext):
            slab.add(Node("Slab", pos=((a0 + a1) / 2, -0.1, (b0 + b1) / 2),
                          components=[box_collider((a1 - a0, 0.2, b1 - b0))]))
            self.solids.append(("floor slab", a0, a1, b0, b1, fy - 0.2, fy))

    def extent(self, floor):
        xs = [v for r in self.L["rooms"] if r["floor"] == floor for v in r["x"]]
        zs = [v for r in self.L["rooms"] if r["floor"] == floor for v in r["z"]]
        return min(xs) - WALL / 2, max(xs) + WALL / 2, min(zs) - WALL / 2, max(zs) + WALL / 2

    def well_top(self):
        st = self.L["stairs"]
        return st["z"][0] + WALL / 2 + st["landing"] + st["steps"] * st["run"]

    def minus_well(self, floor, x0, x1, z0, z1, ceiling=False):
        """The rectangle split around the stairwell opening: on the ground floor the ceiling is open
        over the whole well; on the upper floor the floor is open up to the top of the stairs."""
        st = self.L["stairs"]
        if floor == "ground" and not ceiling:
            return [(x0, x1, z0, z1)]
        if floor == "upper" and ceiling:
            return [(x0, x1, z0, z1)]
        hx0, hx1 = st["x"][0] + WALL / 2, st["x"][1] - WALL / 2
        hz0, hz1 = st["z"][0], (st["z"][1] if floor == "ground" else self.well_top())
        if x1 <= hx0 or x0 >= hx1 or z1 <= hz0 or z0 >= hz1:
            return [(x0, x1, z0, z1)]
        out = []
        if z0 < hz0:
            out.append((x0, x1, z0, hz0))
        if z1 > hz1:
            out.append((x0, x1, hz1, z1))
        mz0, mz1 = max(z0, hz0), min(z1, hz1)
        if x0 < hx0:
            out.append((x0, hx0, mz0, mz1))
        if x1 > hx1:
            out.append((hx1, x1, mz0, mz1))
        return [r for r in out if r[1] - r[0] > 1e-6 and r[3] - r[2] > 1e-6]

    # ---- Walls ------------------------------------------------------------------------------------
    def side_material(self, floor, x, z, outer):
        r = self.room_at(floor, x, z)
        if r is None:
            return MAT["exterior"] if outer else MAT["plaster"]
        return MAT[r["walls"]]

    def walls(self, group, floor):
        fy = self.floors[floor]["y"]
        height = self.floors[floor]["height"]
        walls = group.add(Node("Walls", pos=(0, fy, 0)))
        for w in (w for w in self.L["walls"] if w["floor"] == floor):
            a0, a1 = w["span"]
            gaps = sorted([tuple(d) for d in w.get("doors", [])] +
                          ([tuple(w["front_door"])] if "front_door" in w else []))
            windows = [tuple(v) for v in w.get("windows", [])]
            cuts = [a0]
            for g in gaps:
                if not (a0 < g[0] < g[1] < a1):
                    raise LayoutError("a door of the wall at %s = %s lies outside its span" % (w["along"], w["at"]))
                cuts += [g[0], g[1]]
            cuts.append(a1)
            ext = self.extent(floor)
            outer = (w["along"] == "x" and abs(w["at"] - (ext[2] + WALL / 2)) < 1e-6 or
                     w["along"] == "x" and abs(w["at"] - (ext[3] - WALL / 2)) < 1e-6 or
                     w["along"] == "z" and abs(w["at"] - (ext[0] + WALL / 2)) < 1e-6 or
                     w["along"] == "z" and abs(w["at"] - (ext[1] - WALL / 2)) < 1e-6)
            for k in range(0, len(cuts), 2):
                s0, s1 = cuts[k], cuts[k + 1]
                # Extend half a wall at the outer ends so corners close.
                e0 = s0 - (WALL / 2 if k == 0 else 0)
                e1 = s1 + (WALL / 2 if k + 2 == len(cuts) else 0)
                self.wall_segment(walls, floor, w, e0, e1, height, [v for v in windows if s0 <= v[0] < s1], outer)
            for g in gaps:
                self.lintel(walls, floor, w, g, height, front="front_door" in w and tuple(w["front_door"]) == g)

    def wall_frame(self, w, a_mid):
        """Centre (x, z) of a wall point and its yaw: the wall's local x runs along it."""
        if w["along"] == "x":
            return (a_mid, w["at"]), 0
        return (w["at"], a_mid), 90

    def wall_segment(self, walls, floor, w, e0, e1, height, windows, outer):
        length = e1 - e0
        (cx, cz), yaw = self.wall_frame(w, (e0 + e1) / 2)
        # Local frame: x along the wall, z across it; +z is north for "x" walls, east for "z" walls.
        rot = quat_euler(0, yaw, 0)
        n_side = quat_rotate(rot, (0, 0, 1))
        # The wall's local x runs along it for "x" walls and against it for "z" walls (turned 90).
        sign = 1 if w["along"] == "x" else -1
        pieces = []  # (a0, a1, y0, y1) stretches of solid wall, along the wall
        cursor = e0
        mid = (e0 + e1) / 2
        for v0, v1 in sorted(windows):
            pieces.append((cursor, v0, 0, height))
            pieces.append((v0, v1, 0, SILL))
            pieces.append((v0, v1, LINTEL, height))
            cursor = v1
        pieces.append((cursor, e1, 0, height))
        # Each side of a stretch takes the covering of the room it faces: a wall runs past several.
        edges = sorted({v for r in self.L["rooms"] if r["floor"] == floor for v in r[w["along"]]})
        # The visible wall is cut where the cells of open space on either side of it change (the
        # rooms, and the stairwell), so that each section is drawn only when a cell it faces can be
        # seen. A stretch no longer than half a wall (a corner's end, inside the wall across it)
        # stays with the section beside it.
        cells = [c for c in visibility.cells(self.L) if floor in c[1]]
        ax = 2 if w["along"] == "x" else 6
        cut_at = sorted({v for c in cells for v in c[ax:ax + 2] if e0 + 1e-6 < v < e1 - 1e-6})

        def facing(x, z):
            return frozenset(c[0] for c in cells if c[2] <= x <= c[3] and c[6] <= z <= c[7])

        sections = []  # [a0, a1, the cells in front, the cells behind] along the wall
        for q0, q1 in zip([e0] + cut_at, cut_at + [e1]):
            (qx, qz), _ = self.wall_frame(w, (q0 + q1) / 2)
            key = tuple(facing(qx + d * n_side[0] * 0.3, qz + d * n_side[2] * 0.3) for d in (1, -1))
            if sections and (sections[-1][2] == key or q1 - q0 <= WALL / 2 + 1e-6):
                sections[-1][1] = q1
            elif sections and sections[-1][1] - sections[-1][0] <= WALL / 2 + 1e-6:
                sections[-1][1:] = [q1, key]
            else:
                sections.append([q0, q1, key])
        up = (TILE, 1 / height)  # two metres along, the wall's height up
        meshes = []
        for t0, t1, _ in sections:
            m = Mesh("Wall")
            for v0, v1 in sorted(windows):
                if t0 <= (v0 + v1) / 2 < t1:
                    self.window(m, *sorted((sign * (v0 - mid), sign * (v1 - mid))))
            for p0, p1, y0, y1 in pieces:
                r0, r1 = max(p0, t0), min(p1, t1)
                if p1 - p0 < 1e-6 or r1 - r0 < 1e-6:
                    continue
                c = (sign * ((r0 + r1) / 2 - mid), (y0 + y1) / 2, 0)
                s = (r1 - r0, y1 - y0, WALL)
                # The stretch's ends (where it stops, not where a section is cut) and its top and
                # bottom, their pattern running on from the stretch's end as if it were not cut.
                faces = {"+y", "-y"}
                if r0 == p0:
                    faces.add("-x" if sign > 0 else "+x")
                if r1 == p1:
                    faces.add("+x" if sign > 0 else "-x")
                box(m, MAT["plaster"], c, s, faces=faces, uv_scale=up,
                    uv_offset=(((r0 - p0) if sign > 0 else (p1 - r1)) * TILE, y0 / height))
                qcuts = [r0] + [v for v in edges if r0 + 1e-6 < v < r1 - 1e-6] + [r1]
                for q0, q1 in zip(qcuts, qcuts[1:]):
                    (qx, qz), _ = self.wall_frame(w, (q0 + q1) / 2)
                    front = self.side_material(floor, qx + n_side[0] * 0.3, qz + n_side[2] * 0.3, outer)
                    back = self.side_material(floor, qx - n_side[0] * 0.3, qz - n_side[2] * 0.3, outer)
                    qc = (sign * ((q0 + q1) / 2 - mid), c[1], 0)
                    qs = (q1 - q0, s[1], WALL)
                    # One pattern runs on along the wall, across windows and rooms.
                    u_front, u_back = (q0 * TILE, -q1 * TILE) if sign > 0 else (-q1 * TILE, q0 * TILE)
                    box(m, front, qc, qs, faces={"+z"}, uv_scale=up, uv_offset=(u_front, y0 / height))
                    box(m, back, qc, qs, faces={"-z"}, uv_scale=up, uv_offset=(u_back, y0 / height))
            meshes.append(m)
        # The collider stays one box along the whole wall.
        seg = walls.add(Node(self.unique("Wall"), pos=(cx, 0, cz), euler=(0, yaw, 0),
                             mesh=meshes[0] if len(meshes) == 1 else None,
                             components=[box_collider((length, height, WALL), (0, height / 2, 0))]))
        if len(meshes) > 1:
            for k, m in enumerate(meshes):
                seg.add(Node("Section %d" % (k + 1), mesh=m))
        fy = self.floors[floor]["y"]
        lo = self.to_world(seg, fy, (-length / 2, 0, -WALL / 2))
        hi = self.to_world(seg, fy, (length / 2, height, WALL / 2))
        self.solids.append(("wall", min(lo[0], hi[0]), max(lo[0], hi[0]), min(lo[2], hi[2]), max(lo[2], hi[2]),
                            fy, fy + height))

    def to_world(self, node, fy, p):
        r = quat_rotate(node.rot or [0, 0, 0, 1], p)
        return (node.pos[0] + r[0], fy + node.pos[1] + r[1], node.pos[2] + r[2])

    def window(self, m, a0, a1):
        w = a1 - a0
        c = (a0 + a1) / 2
        box(m, MAT["dark_glass"], (c, (SILL + LINTEL) / 2, 0), (w, LINTEL - SILL, 0.02))
        for side in (-1, 1):
            box(m, MAT["frame"], (c, SILL - 0.02, side * 0.14), (w + 0.1, 0.05, 0.09))  # sills
            for k, y in enumerate((SILL + 0.18, SILL + 0.55, SILL + 0.92)):
                box(m, MAT["boards"], (c + 0.03 * (k - 1), y, side * 0.125), (w + 0.16, 0.16, 0.025),
                    euler=(0, 0, (-6, 4, -3)[k]))
        box(m, MAT["frame"], (c, LINTEL + 0.03, 0), (w + 0.1, 0.06, WALL + 0.04))
        for s in (a0, a1):
            box(m, MAT["frame"], (s, (SILL + LINTEL) / 2, 0), (0.06, LINTEL - SILL, WALL + 0.04))

    def lintel(self, walls, floor, w, gap, height, front):
        g0, g1 = gap
        (cx, cz), yaw = self.wall_frame(w, (g0 + g1) / 2)
        rot = quat_euler(0, yaw, 0)
        n_side = quat_rotate(rot, (0, 0, 1))
        outer = front
        mf = self.side_material(floor, cx + n_side[0] * 0.3, cz + n_side[2] * 0.3, outer)
        mb = self.side_material(floor, cx - n_side[0] * 0.3, cz - n_side[2] * 0.3, outer)
        m = Mesh("Lintel")
        c = (0, (DOOR_HEIGHT + height) / 2, 0)
        s = (g1 - g0, height - DOOR_HEIGHT, WALL)
        up = (TILE, 1 / height)
        u_front, u_back = (g0 * TILE, -g1 * TILE) if w["along"] == "x" else (-g1 * TILE, g0 * TILE)
        box(m, mf, c, s, faces={"+z"}, uv_scale=up, uv_offset=(u_front, DOOR_HEIGHT / height))
        box(m, mb, c, s, faces={"-z"}, uv_scale=up, uv_offset=(u_back, DOOR_HEIGHT / height))
        box(m, MAT["plaster"], c, s, faces={"-y"}, uv_scale=up, uv_offset=(0, DOOR_HEIGHT / height))
        for side in (-1, 1):  # the door frame
            box(m, MAT["frame"], (side * ((g1 - g0) / 2 - 0.03), DOOR_HEIGHT / 2, 0), (0.06, DOOR_HEIGHT, WALL + 0.04))
        box(m, MAT["frame"], (0, DOOR_HEIGHT - 0.03, 0), (g1 - g0, 0.06, WALL + 0.04))
        node = walls.add(Node(self.unique("Doorway"), pos=(cx, 0, cz), euler=(0, yaw, 0), mesh=m,
                              components=[box_collider(s, c)]))
        self.doorways.append((floor, cx, cz, yaw, g1 - g0))
        if front:
            door = Mesh("Front Door")
            box(door, F.M["wood_dark"], (0, DOOR_HEIGHT / 2, 0), (g1 - g0 - 0.08, DOOR_HEIGHT - 0.04, 0.07))
            for y in (0.5, 1.2, 1.9):
                box(door, F.M["wood"], (0, y, 0.05), (g1 - g0 - 0.3, 0.5, 0.03))
            box(door, F.M["brass"], ((g1 - g0) / 2 - 0.2, 1.05, 0.07), (0.05, 0.05, 0.08))
            node.add(Node("Front Door", pos=(0, 0, 0), mesh=door,
                          components=[box_collider((g1 - g0, DOOR_HEIGHT, 0.1), (0, DOOR_HEIGHT / 2, 0))]))

    # ---- Furniture --------------------------------------------------------------------------------
    def furniture(self, group, floor, places):
        fy = self.floors[floor]["y"]
        root = group.add(Node("Furniture", pos=(0, fy, 0)))
        containers = []
        for f in (f for f in self.L["furniture"] if f["floor"] == floor):
            kind = f["kind"]
            if kind not in F.MODELS:
                raise LayoutError("unknown furniture kind %r" % kind)
            w, h, d = f.get("size", F.DEFAULT_SIZE[kind])
            if "place" in f:
                p = places[f["place"]]
                h = round(p[1] - fy, 6)
                if h <= 0:
                    raise LayoutError("place %d lies below its floor" % f["place"])
            yaw = f.get("facing", 0)
            x, z = f["at"]
            m = Mesh(kind)
            colliders = F.MODELS[kind](m, w, h, d)
            cid = f.get("container")
            title = F.CONTAINER_TITLES.get(kind, kind.replace("_", " ").title())
            name = ("%s %d" % (title, cid)) if cid else self.unique(title)
            node = Node(name, pos=(x, 0, z), euler=(0, yaw, 0), mesh=m)
            root.add(node)
            if cid:
                # The look-at ray gives a hit to the hit object's parent: the collider sits on a child.
                node.components += [comp("Container", containerId=cid),
                                    comp("Outline", enabled=False, outlineColor=[1.0, 0.85, 0.4, 1.0],
                                         outlineWidth=4.0)]
                node.add(Node("Collider", components=[box_collider(s, c) for c, s in colliders]))
                containers.append((cid, node))
            else:
                node.components += [box_collider(s, c) for c, s in colliders]
            rot = quat_euler(0, yaw, 0)
            for k, (c, s) in enumerate(colliders):
                corners = [quat_rotate(rot, (c[0] + sx * s[0] / 2, 0, c[2] + sz * s[2] / 2))
                           for sx in (-1, 1) for sz in (-1, 1)]
                xs = [x + q[0] for q in corners]
                zs = [z + q[2] for q in corners]
                y0, y1 = fy + c[1] - s[1] / 2, fy + c[1] + s[1] / 2
                self.solids.append((name, min(xs), max(xs), min(zs), max(zs), y0, y1))
                if k == 0:
                    self.surfaces.append((name, min(xs), max(xs), min(zs), max(zs), y1))
            if "place" in f:
                p = places[f["place"]]
                s0 = self.surfaces[-1]
                if not (s0[1] + 0.05 <= p[0] <= s0[2] - 0.05 and s0[3] + 0.05 <= p[2] <= s0[4] - 0.05):
                    raise LayoutError("place %d at %s is not on top of %s" % (f["place"], p, name))
        return containers

    def wear(self, group, floor):
        wear.Wear(self, self.L).build(group, floor)

    # ---- Stairs -----------------------------------------------------------------------------------
    def stairs(self, group):
        st = self.L["stairs"]
        g = self.floors["ground"]["y"]
        u = self.floors["upper"]["y"]
        rise = (u - g) / (2 * st["steps"])
        run = st["run"]
        width = st["width"]
        x0, x1 = st["x"][0] + WALL / 2, st["x"][1] - WALL / 2
        z0 = st["z"][0] + WALL / 2
        landing_z = z0 + st["landing"]
        top_z = landing_z + st["steps"] * run
        mid_y = g + rise * st["steps"]
        self.stair_info = dict(x0=x0, x1=x1, z0=z0, landing_z=landing_z, top_z=top_z, mid_y=mid_y, width=width)
        node = group.add(Node("Stairs"))
        m = Mesh("Steps")
        # Flight 1: along the east wall, rising south from the ground floor to the landing.
        f1x = x1 - width / 2
        for k in range(st["steps"]):
            zf = top_z - (k + 1) * run
            top = g + (k + 1) * rise
            box(m, MAT["stair"], (f1x, (g + top) / 2, zf + run / 2), (width, top - g, run))
        # The landing, across the well.
        box(m, MAT["stair"], ((x0 + x1) / 2, mid_y - 0.1, (z0 + landing_z) / 2), (x1 - x0, 0.2, landing_z - z0))
        # Flight 2: along the west wall, rising north from the landing to the upper floor; open below.
        f2x = x0 + width / 2
        for k in range(st["steps"]):
            zf = landing_z + k * run
            top = mid_y + (k + 1) * rise
            box(m, MAT["stair"], (f2x, top - rise, zf + run / 2), (width, 2 * rise, run))
        length = math.hypot(st["steps"] * run, st["steps"] * rise)
        angle = math.degrees(math.atan2(st["steps"] * rise, st["steps"] * run))
        under = Mesh("Stair Underside")
        box(under, MAT["ceiling"], (0, -0.12, 0), (width, 0.04, length))
        ramps = []
        for name, x, za, ya, zb, yb, yaw in (("Flight 1", f1x, top_z, g, landing_z, mid_y, 180),
                                               ("Flight 2", f2x, landing_z, mid_y, top_z, u, 0)):
            cz, cy = (za + zb) / 2, (ya + yb) / 2
            rot = quat_euler(-angle, yaw, 0)
            normal = quat_rotate(rot, (0, 1, 0))
            ramp = Node(name, pos=(x - normal[0] * 0.1, cy - normal[1] * 0.1, cz - normal[2] * 0.1), rot=rot,
                        mesh=under if name == "Flight 2" else None,
                        components=[box_collider((width, 0.2, length + 0.02))])
            node.add(ramp)
            ramps.append((name, x, cy, cz, rot, length))
        node.add(Node("Steps", mesh=m, components=[
            box_collider((x1 - x0, 0.2, landing_z - z0), ((x0 + x1) / 2, mid_y - 0.1, (z0 + landing_z) / 2))]))
        self.stairwell_shaft(node, g + self.floors["ground"]["height"], u - 0.2, u)
        # Railings along the well and around the opening above.
        rail = Mesh("Railing")
        well0, well1 = x0 + width, x1 - width
        rails = node.add(Node("Railings", mesh=rail))
        for cx, cz, cy, s in (((well0 + well1) / 2, landing_z, mid_y + 0.5, (well1 - well0, 1.0, 0.06)),
                              ((well0 + x1) / 2, top_z, u + 0.5, (x1 - well0, 1.0, 0.06))):
            box(rail, F.M["wood_dark"], (cx, cy, cz), s)
            rails.components.append(box_collider(s, (cx, cy, cz)))
        for name, x, cy, cz, rot, length in ramps:
            side = -1 if name == "Flight 1" else 1
            rx = x + side * (width / 2 + 0.03)
            r = Node(name + " Railing", pos=(rx, cy + 0.5, cz), rot=rot)
            # Short of both ends, so its tilted corners stay off the landing and the floors.
            rail_length = length - 2 * RAIL_END_GAP
            rm = Mesh("Flight Railing")
            box(rm, F.M["wood_dark"], (0, 0, 0), (0.06, 1.0, rail_length))
            r.mesh = rm
            r.components.append(box_collider((0.06, 1.0, rail_length)))
            node.add(r)
        return ramps

    def stairwell_shaft(self, group, y0, y1, shown_to):
        """Walls around the stairwell between the ground floor's wall tops and the upper floor's
        slab: the landing lies at that height, and without them a player could walk off it over
        the ceilings of the rooms around the well. They are drawn up to the upper floor's surface
        (`shown_to`), so no slit under the upper walls shows what lies between the floors."""
        st = self.L["stairs"]
        (ax0, ax1), (az0, az1) = st["x"], st["z"]
        shaft = group.add(Node("Stairwell Shaft"))
        m = Mesh("Shaft")
        h = y1 - y0
        for c, s in ((((ax0 + ax1) / 2, az0), (ax1 - ax0 + WALL, WALL)),
                     (((ax0 + ax1) / 2, az1), (ax1 - ax0 + WALL, WALL)),
                     ((ax0, (az0 + az1) / 2), (WALL, az1 - az0)),
                     ((ax1, (az0 + az1) / 2), (WALL, az1 - az0))):
            centre = (c[0], y0 + h / 2, c[1])
            size = (s[0], h, s[1])
            box(m, MAT["ceiling"], (c[0], (y0 + shown_to) / 2, c[1]), (s[0], shown_to - y0, s[1]))
            shaft.components.append(box_collider(size, centre))
            self.solids.append(("stairwell shaft", c[0] - s[0] / 2, c[0] + s[0] / 2, c[1] - s[1] / 2,
                                c[1] + s[1] / 2, y0, y1))
        shaft.mesh = m

    doorways = []


def parse_places(layout):
    return {int(k): tuple(v) for k, v in layout["places"].items()}


def check_layout(house, places, patrol):
    """The generator's own surface list: every place rests on a top it built, within 5 cm."""
    problems = []
    for pid, p in sorted(places.items()):
        best = None
        for label, x0, x1, z0, z1, top in house.surfaces:
            if x0 <= p[0] <= x1 and z0 <= p[2] <= z1 and abs(top - p[1]) <= 0.05:
                best = label
        if best is None:
            problems.append("place %d at %s rests on nothing built" % (pid, p))
    for i, (floor, x, y, z) in enumerate(patrol):
        for label, x0, x1, z0, z1, y0, y1 in house.solids:
            if label in ("floor slab",):
                continue
            if x0 - 0.3 < x < x1 + 0.3 and z0 - 0.3 < z < z1 + 0.3 and y0 < y + 1.0 and y1 > y + 0.05:
                problems.append("patrol point %d at (%.2f, %.2f) is inside %s" % (i, x, z, label))
    for floor, cx, cz, yaw, width in house.doorways:
        fy = house.floors[floor]["y"]
        for label, x0, x1, z0, z1, y0, y1 in house.solids:
            if label in ("wall", "floor slab") or y1 < fy + 0.05 or y0 > fy + 2.0:
                continue
            half_w = width / 2 - 0.05
            dx, dz = (half_w, 0.6) if yaw == 0 else (0.6, half_w)
            if x0 < cx + dx and x1 > cx - dx and z0 < cz + dz and z1 > cz - dz:
                problems.append("%s stands in the doorway at (%.2f, %.2f)" % (label, cx, cz))
    if problems:
        raise LayoutError("\n".join(problems))


def main():
    with open(os.path.join(os.path.dirname(__file__), "house.toml"), "rb") as f:
        layout = tomllib.load(f)
    places = parse_places(layout)
    tex_dir = os.path.join(ROOT, "assets", "textures")
    scene_dir = os.path.join(ROOT, "assets", "scenes")
    os.makedirs(tex_dir, exist_ok=True)
    os.makedirs(scene_dir, exist_ok=True)

    house = House(layout)
    house.doorways = []
    level = models.Level(house, layout, places)
    roots, animations = level.build()
    patrol = level.patrol_positions
    check_layout(house, places, patrol)

    writer = Writer()
    for r in roots:
        writer.add_root(r)
    for a in animations:
        writer.add_animation(a)
    writer.save(os.path.join(scene_dir, "Level1.gltf"))

    menu = Writer()
    for r in models.main_menu():
        menu.add_root(r)
    menu.save(os.path.join(scene_dir, "MainMenu.gltf"))
    loading = Writer()
    for r in models.loading_scene():
        loading.add_root(r)
    loading.save(os.path.join(scene_dir, "Loading.gltf"))

    anim_dir = os.path.join(ROOT, "assets", "animations")
    os.makedirs(anim_dir, exist_ok=True)
    with open(os.path.join(anim_dir, "hand.json"), "w") as f:
        json.dump(models.hand_animator(), f, indent=1)
        f.write("\n")
    gesture_testbed.main()

    names = textures.write_all(tex_dir)
    print("wrote Level1 (%d nodes), MainMenu, Loading and %d textures" % (len(writer.doc["nodes"]), len(names)))
    navbake.bake([os.path.join(scene_dir, "Level1.gltf")])


if __name__ == "__main__":
    try:
        main()
    except (LayoutError, visibility.LayoutError) as e:
        sys.exit("house layout: %s" % e)
