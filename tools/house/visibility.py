"""What can be seen from where: the house as cells (every room, and the stairwell through both
floors) joined by the openings between them, for the renderer to skip what lies behind walls.

A cell is the open box of a room, from wall face to wall face and from its floor to its ceiling
(so a camera whose near plane reaches into a wall is in no cell, and nothing is left out for it).
Two rooms of a floor that meet along a wall line are joined where no wall stands on it (the door
gaps, and any stretch left open) by a portal through the wall's thickness; two cells that overlap
(the stairwell and the upper hall) are joined by the box they share. Every door gap must lead from
a cell into another, except the way out.
"""

from gltf import Node
from shapes import stretches_minus

WALL = 0.2
DOOR_HEIGHT = 2.4


class LayoutError(Exception):
    pass


def cells(layout):
    """(name, floors it lies on, x0, x1, y0, y1, z0, z1) of every room and of the stairwell."""
    fl = layout["floors"]
    out = []
    for r in layout["rooms"]:
        f = fl[r["floor"]]
        out.append((r["name"], {r["floor"]}, r["x"][0], r["x"][1], f["y"], f["y"] + f["height"], r["z"][0], r["z"][1]))
    st = layout["stairs"]
    lo, hi = min(fl.values(), key=lambda f: f["y"]), max(fl.values(), key=lambda f: f["y"])
    out.append(("Stairwell", set(fl), st["x"][0], st["x"][1], lo["y"], hi["y"] + hi["height"], st["z"][0], st["z"][1]))
    return out


def openings(layout, floor, along, at, s0, s1):
    """The stretches of [s0, s1] on a wall line of a floor where no wall stands, each with the
    height it is open to."""
    open_ = [(s0, s1)]
    doors = []
    for w in layout["walls"]:
        if w["floor"] != floor or w["along"] != along or abs(w["at"] - at) > 1e-6:
            continue
        solid = [tuple(w["span"])]
        gaps = [tuple(d) for d in w.get("doors", [])] + ([tuple(w["front_door"])] if "front_door" in w else [])
        for g in gaps:
            solid = stretches_minus(solid, g)
        doors += gaps
        for s in solid:
            open_ = stretches_minus(open_, s)
    height = layout["floors"][floor]["height"]
    out = []
    for o0, o1 in open_:
        if o1 - o0 < 1e-6:
            continue
        in_door = any(d[0] - 1e-6 <= o0 and o1 <= d[1] + 1e-6 for d in doors)
        out.append((o0, o1, DOOR_HEIGHT if in_door else height))
    return out


def build(layout):
    """The "Visibility" node: a child with a VisibilityCell per cell and one with a
    VisibilityPortal per opening between two cells."""
    cs = cells(layout)
    root = Node("Visibility")
    h = WALL / 2
    for name, _, x0, x1, y0, y1, z0, z1 in cs:
        x0, x1, z0, z1 = x0 + h, x1 - h, z0 + h, z1 - h
        root.add(Node(name, pos=((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2),
                      components=[{"type": "VisibilityCell", "size": [round(x1 - x0, 6), round(y1 - y0, 6), round(z1 - z0, 6)]}]))
    portals = []  # (x0, x1, y0, y1, z0, z1)
    for i, a in enumerate(cs):
        for b in cs[i + 1:]:
            shared = a[1] & b[1]
            for floor in sorted(shared):
                fy = layout["floors"][floor]["y"]
                ox0, ox1 = max(a[2], b[2]), min(a[3], b[3])
                oz0, oz1 = max(a[6], b[6]), min(a[7], b[7])
                if ox1 - ox0 > 1e-6 and oz1 - oz0 > 1e-6:
                    # They overlap on the plan: joined by the open box both hold.
                    oy0, oy1 = max(a[4], b[4]), min(a[5], b[5])
                    if oy1 - oy0 > 1e-6:
                        portals.append((ox0 + WALL / 2, ox1 - WALL / 2, oy0, oy1, oz0 + WALL / 2, oz1 - WALL / 2))
                elif abs(ox1 - ox0) < 1e-6 and oz1 - oz0 > 1e-6:
                    # They meet on a north-south wall line at x = ox0.
                    for o0, o1, h in openings(layout, floor, "z", ox0, oz0, oz1):
                        portals.append((ox0 - WALL / 2, ox0 + WALL / 2, fy, fy + h, o0, o1))
                elif abs(oz1 - oz0) < 1e-6 and ox1 - ox0 > 1e-6:
                    for o0, o1, h in openings(layout, floor, "x", oz0, ox0, ox1):
                        portals.append((o0, o1, fy, fy + h, oz0 - WALL / 2, oz0 + WALL / 2))
    for x0, x1, y0, y1, z0, z1 in portals:
        root.add(Node("Portal", pos=((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2),
                      components=[{"type": "VisibilityPortal", "size": [round(x1 - x0, 6), round(y1 - y0, 6), round(z1 - z0, 6)]}]))
    check_doors(layout, portals)
    return root


def check_doors(layout, portals):
    """Every door gap but the way out opens into a portal: a door to nowhere means a cell is missing."""
    for w in layout["walls"]:
        for d in w.get("doors", []):
            mid = (d[0] + d[1]) / 2
            x, z = (mid, w["at"]) if w["along"] == "x" else (w["at"], mid)
            y = layout["floors"][w["floor"]]["y"] + 1.0
            if not any(p[0] <= x <= p[1] and p[2] <= y <= p[3] and p[4] <= z <= p[5] for p in portals):
                raise LayoutError("the door at (%.2f, %.2f) on the %s floor joins no two cells" % (x, z, w["floor"]))
