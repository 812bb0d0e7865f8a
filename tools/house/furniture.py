"""Furniture built from boxes and cylinders, recognisable at a glance.

Each model is built in its own frame: origin at the centre of its footprint on the floor, front
towards +z, width along x, height along y, depth along z. A model returns its collider boxes as
(centre, size) pairs in that frame; the top of the first one is the surface items rest on.
"""

from shapes import box, cylinder, sphere
from gltf import Material

M = {
    "wood": Material("wood", (1, 1, 1, 1), "textures/wood"),
    "wood_dark": Material("wood_dark", (1, 1, 1, 1), "textures/wood_dark"),
    "metal": Material("metal", (1, 1, 1, 1), "textures/metal", roughness=0.4, metallic=0.8),
    "brass": Material("brass", (0.75, 0.6, 0.25, 1), roughness=0.35, metallic=1.0),
    "fabric": Material("fabric", (1, 1, 1, 1), "textures/fabric"),
    "fabric_blue": Material("fabric_blue", (1, 1, 1, 1), "textures/fabric_blue"),
    "linen": Material("linen", (1, 1, 1, 1), "textures/linen"),
    "enamel": Material("enamel", (0.82, 0.82, 0.78, 1), roughness=0.3),
    "porcelain": Material("porcelain", (0.9, 0.9, 0.88, 1), roughness=0.2),
    "black": Material("black", (0.05, 0.05, 0.05, 1), roughness=0.6),
    "red_paint": Material("red_paint", (0.5, 0.1, 0.08, 1), roughness=0.5),
    "green_paint": Material("green_paint", (0.2, 0.32, 0.22, 1), roughness=0.6),
    "stone": Material("stone", (0.45, 0.43, 0.4, 1), "textures/plaster"),
    "glass": Material("glass", (0.3, 0.35, 0.35, 0.35), roughness=0.05),
    "ash": Material("ash", (0.08, 0.07, 0.06, 1)),
    "iron": Material("iron", (0.34, 0.35, 0.37, 1), "textures/metal", roughness=0.55, metallic=0.7),
    "lacquer": Material("lacquer", (0.42, 0.36, 0.34, 1), "textures/wood_dark", roughness=0.25),
    "books": Material("books", (0.42, 0.2, 0.15, 1), "textures/fabric"),
}

DEFAULT_SIZE = {
    "wardrobe": (1.2, 2.0, 0.6), "drawers": (1.0, 0.9, 0.5), "cabinet": (0.8, 1.2, 0.45),
    "bureau": (1.2, 1.1, 0.55), "shoe_cabinet": (1.0, 0.8, 0.4), "sideboard": (1.6, 0.9, 0.5),
    "china_cabinet": (1.0, 1.9, 0.45), "fridge": (0.7, 1.8, 0.7), "cupboard": (1.2, 1.0, 0.45),
    "tool_chest": (0.9, 1.0, 0.5), "crate": (0.8, 0.8, 0.8), "plain_crate": (0.8, 0.6, 0.8),
    "bathroom_cabinet": (0.6, 0.85, 0.35), "desk": (1.4, 0.76, 0.7), "safe": (0.6, 0.7, 0.6),
    "nightstand": (0.5, 0.6, 0.45), "trunk": (1.0, 0.6, 0.6), "linen_cupboard": (1.0, 1.9, 0.5),
    "barrel": (0.7, 0.9, 0.7), "toy_chest": (0.9, 0.55, 0.5), "filing_cabinet": (0.5, 1.3, 0.6),
    "linen_chest": (1.0, 0.6, 0.6),
    "sofa": (2.0, 0.85, 0.9), "side_table": (0.5, 0.55, 0.5), "coffee_table": (1.2, 0.45, 0.7),
    "ottoman": (0.5, 0.4, 0.5), "armchair": (0.9, 0.95, 0.85), "rug": (3, 0.01, 2),
    "fireplace": (2.2, 0.2, 1.3), "clock": (0.5, 2.1, 0.4), "bench": (1.2, 0.45, 0.4),
    "coat_rack": (0.5, 1.8, 0.5), "dining_table": (2.4, 0.76, 1.1), "counter": (2.0, 0.9, 0.6),
    "stove": (0.7, 0.9, 0.6), "stool": (0.4, 0.48, 0.4), "shelf_unit": (1.2, 1.8, 0.4),
    "kitchen_table": (1.4, 0.76, 0.9), "workbench": (2.0, 0.9, 0.8), "bathtub": (1.7, 0.6, 0.75),
    "toilet": (0.45, 0.8, 0.65), "reading_table": (1.2, 0.55, 0.8), "bookcase": (2.0, 2.2, 0.4),
    "bed": (1.4, 0.55, 2.1), "window_seat": (1.6, 0.7, 0.6), "piano": (1.5, 1.25, 0.6),
    "folding_table": (1.6, 0.8, 0.8), "washing_machine": (0.6, 0.85, 0.6), "table": (1.0, 0.8, 0.7),
    "round_table": (1.0, 0.75, 1.0), "clothes_rail": (3.0, 1.8, 0.5), "wall_shelf": (1.0, 1.6, 0.3),
    "display_cabinet": (1.0, 1.0, 0.5), "writing_desk": (1.4, 0.8, 0.7), "sewing_table": (1.2, 0.76, 0.6),
}

CONTAINER_TITLES = {
    "wardrobe": "Wardrobe", "drawers": "Chest of Drawers", "cabinet": "Cabinet", "bureau": "Bureau",
    "shoe_cabinet": "Shoe Cabinet", "sideboard": "Sideboard", "china_cabinet": "China Cabinet",
    "fridge": "Fridge", "cupboard": "Cupboard", "tool_chest": "Tool Chest", "crate": "Crate",
    "bathroom_cabinet": "Bathroom Cabinet", "desk": "Desk", "safe": "Safe", "nightstand": "Nightstand",
    "trunk": "Trunk", "linen_cupboard": "Linen Cupboard", "barrel": "Barrel", "toy_chest": "Toy Chest",
    "filing_cabinet": "Filing Cabinet", "linen_chest": "Linen Chest",
}


def _legs(m, mat, w, d, h, t=0.05, inset=0.04):
    for sx in (-1, 1):
        for sz in (-1, 1):
            box(m, mat, (sx * (w / 2 - inset - t / 2), h / 2, sz * (d / 2 - inset - t / 2)), (t, h, t))


def _knob(m, x, y, z):
    box(m, M["brass"], (x, y, z + 0.015), (0.04, 0.04, 0.03))


def _drawer_front(m, mat, w, y0, y1, d, knobs=1):
    box(m, mat, (0, (y0 + y1) / 2, d / 2 + 0.01), (w - 0.06, y1 - y0 - 0.03, 0.02))
    for k in range(knobs):
        x = 0 if knobs == 1 else (-(w / 4) if k == 0 else w / 4)
        _knob(m, x, (y0 + y1) / 2, d / 2 + 0.02)


def wardrobe(m, w, h, d):
    box(m, M["wood_dark"], (0, h / 2 + 0.04, 0), (w, h - 0.08, d))
    box(m, M["wood_dark"], (0, h - 0.02, 0), (w + 0.06, 0.06, d + 0.04))
    _legs(m, M["wood_dark"], w, d, 0.08, 0.07, 0.02)
    for s in (-1, 1):
        box(m, M["wood"], (s * w / 4, h / 2 + 0.04, d / 2 + 0.01), (w / 2 - 0.04, h - 0.2, 0.02))
        box(m, M["brass"], (s * 0.06, h / 2 + 0.05, d / 2 + 0.03), (0.02, 0.18, 0.02))
    return [((0, h / 2, 0), (w, h, d))]


def drawers(m, w, h, d, rows=4, mat="wood"):
    box(m, M[mat], (0, h / 2 + 0.04, 0), (w, h - 0.08, d))
    box(m, M["wood_dark"], (0, h - 0.015, 0), (w + 0.04, 0.03, d + 0.03))
    _legs(m, M["wood_dark"], w, d, 0.08, 0.06, 0.02)
    step = (h - 0.14) / rows
    for r in range(rows):
        _drawer_front(m, M["wood_dark"], w, 0.1 + r * step, 0.1 + (r + 1) * step, d, 2 if w > 0.8 else 1)
    return [((0, h / 2, 0), (w, h, d))]


def cabinet(m, w, h, d, mat="wood", doors=2, glass=False):
    box(m, M[mat], (0, h / 2 + 0.05, 0), (w, h - 0.1, d))
    box(m, M["wood_dark"], (0, 0.025, 0), (w - 0.04, 0.05, d - 0.04))
    box(m, M["wood_dark"], (0, h - 0.015, 0), (w + 0.04, 0.03, d + 0.03))
    for k in range(doors):
        cx = (k + 0.5) * w / doors - w / 2
        box(m, M["glass" if glass else "wood_dark"], (cx, h / 2 + 0.04, d / 2 + 0.01),
            (w / doors - 0.05, h - 0.2, 0.02))
        _knob(m, cx + (0.5 - k) * (w / doors - 0.15), h / 2 + 0.04, d / 2 + 0.02)
    if glass:
        for y in (0.5, 1.0, 1.5):
            if y < h - 0.2:
                box(m, M["porcelain"], (0, y + 0.06, 0), (w - 0.2, 0.12, 0.2))
    return [((0, h / 2, 0), (w, h, d))]


def bureau(m, w, h, d):
    drawers(m, w, h * 0.65, d, 3, "wood_dark")
    box(m, M["wood"], (0, h * 0.65 + (h * 0.35) / 2, -d * 0.15), (w, h * 0.35, d * 0.7), euler=(-18, 0, 0))
    return [((0, h / 2, 0), (w, h, d))]


def fridge(m, w, h, d):
    box(m, M["enamel"], (0, h / 2 + 0.03, 0), (w, h - 0.06, d))
    box(m, M["black"], (0, 0.015, 0), (w - 0.06, 0.03, d - 0.06))
    box(m, M["enamel"], (0, h * 0.7, d / 2 + 0.015), (w - 0.02, h * 0.55, 0.03))
    box(m, M["enamel"], (0, h * 0.21, d / 2 + 0.015), (w - 0.02, h * 0.38, 0.03))
    box(m, M["metal"], (w / 2 - 0.08, h * 0.65, d / 2 + 0.05), (0.03, 0.3, 0.04))
    box(m, M["metal"], (w / 2 - 0.08, h * 0.3, d / 2 + 0.05), (0.03, 0.2, 0.04))
    return [((0, h / 2, 0), (w, h, d))]


def tool_chest(m, w, h, d):
    box(m, M["red_paint"], (0, h / 2, 0), (w, h, d))
    rows = 5
    for r in range(rows):
        y0 = 0.05 + r * (h - 0.1) / rows
        box(m, M["metal"], (0, y0 + (h - 0.1) / rows - 0.03, d / 2 + 0.02), (w - 0.1, 0.03, 0.03))
    for sx in (-1, 1):
        cylinder(m, M["black"], (sx * (w / 2 - 0.08), 0, d / 2 - 0.08), 0.04, 0.06)
    return [((0, h / 2, 0), (w, h, d))]


def crate(m, w, h, d, plain=False):
    box(m, M["wood"], (0, h / 2, 0), (w - 0.04, h - 0.02, d - 0.04))
    # Slats and corner posts make it read as a crate.
    for sx in (-1, 1):
        for sz in (-1, 1):
            box(m, M["wood_dark"], (sx * (w / 2 - 0.03), h / 2, sz * (d / 2 - 0.03)), (0.06, h, 0.06))
    for y in (0.08, h - 0.08):
        box(m, M["wood_dark"], (0, y, d / 2 - 0.01), (w, 0.06, 0.02))
        box(m, M["wood_dark"], (0, y, -d / 2 + 0.01), (w, 0.06, 0.02))
        box(m, M["wood_dark"], (w / 2 - 0.01, y, 0), (0.02, 0.06, d))
        box(m, M["wood_dark"], (-w / 2 + 0.01, y, 0), (0.02, 0.06, d))
    if not plain:
        box(m, M["wood_dark"], (0, h / 2, d / 2 - 0.01), (0.06, h * 1.1, 0.02), euler=(0, 0, 45))
    return [((0, h / 2, 0), (w, h, d))]


def safe(m, w, h, d):
    box(m, M["iron"], (0, h / 2, 0), (w, h, d))
    box(m, M["metal"], (0, h / 2, d / 2 + 0.01), (w - 0.08, h - 0.08, 0.02))
    cylinder(m, M["brass"], (-0.08, h * 0.55, d / 2 + 0.02), 0.06, 0.03, 16, axis="z")
    box(m, M["brass"], (0.14, h * 0.55, d / 2 + 0.04), (0.04, 0.12, 0.04))
    return [((0, h / 2, 0), (w, h, d))]


def trunk(m, w, h, d, mat="wood_dark"):
    box(m, M[mat], (0, h * 0.4, 0), (w, h * 0.8, d))
    box(m, M[mat], (0, h * 0.9, 0), (w, h * 0.2, d * 0.9))
    for x in (-w / 3, w / 3):
        box(m, M["metal"], (x, h / 2, 0), (0.05, h + 0.01, d + 0.02))
    box(m, M["brass"], (0, h * 0.78, d / 2 + 0.01), (0.08, 0.1, 0.03))
    return [((0, h / 2, 0), (w, h, d))]


def barrel(m, w, h, d):
    cylinder(m, M["wood"], (0, 0, 0), w / 2 - 0.02, h, 14)
    for y in (0.12, h / 2, h - 0.14):
        cylinder(m, M["metal"], (0, y, 0), w / 2, 0.05, 14, caps=False)
    return [((0, h / 2, 0), (w, h, d))]


def filing_cabinet(m, w, h, d):
    box(m, M["metal"], (0, h / 2, 0), (w, h, d))
    for r in range(4):
        y = 0.08 + r * (h - 0.12) / 4
        box(m, M["metal"], (0, y + (h - 0.12) / 8, d / 2 + 0.01), (w - 0.06, (h - 0.12) / 4 - 0.03, 0.02))
        box(m, M["black"], (0, y + (h - 0.12) / 8 + 0.05, d / 2 + 0.025), (0.12, 0.025, 0.02))
    return [((0, h / 2, 0), (w, h, d))]


# ---- Furniture without a search ---------------------------------------------------------------

def table(m, w, h, d, mat="wood"):
    box(m, M[mat], (0, h - 0.02, 0), (w, 0.04, d))
    _legs(m, M["wood_dark"], w, d, h - 0.04, 0.05, 0.05)
    return [((0, h / 2, 0), (w, h, d))]


def round_table(m, w, h, d):
    cylinder(m, M["wood"], (0, h - 0.04, 0), w / 2, 0.04, 20)
    cylinder(m, M["wood_dark"], (0, 0, 0), 0.06, h - 0.04, 8)
    cylinder(m, M["wood_dark"], (0, 0, 0), 0.3, 0.04, 12)
    return [((0, h / 2, 0), (w * 0.9, h, d * 0.9))]


def sofa(m, w, h, d, mat="fabric"):
    box(m, M[mat], (0, 0.22, 0.05), (w - 0.3, 0.44, d - 0.1))
    box(m, M[mat], (0, h / 2 + 0.1, -d / 2 + 0.1), (w, h - 0.2 + 0.2, 0.2))
    for s in (-1, 1):
        box(m, M[mat], (s * (w / 2 - 0.1), 0.32, 0.05), (0.2, 0.64, d - 0.1))
    return [((0, h / 2, 0), (w, h, d))]


def armchair(m, w, h, d):
    return sofa(m, w, h, d, "fabric_blue")


def ottoman(m, w, h, d):
    box(m, M["fabric"], (0, h / 2 + 0.03, 0), (w, h - 0.06, d))
    _legs(m, M["wood_dark"], w, d, 0.06, 0.04, 0.03)
    return [((0, h / 2, 0), (w, h, d))]


def stool(m, w, h, d):
    cylinder(m, M["wood"], (0, h - 0.04, 0), w / 2, 0.04, 14)
    _legs(m, M["wood_dark"], w * 0.8, d * 0.8, h - 0.04, 0.035, 0.02)
    return [((0, h / 2, 0), (w, h, d))]


def rug(m, w, h, d):
    box(m, M["fabric"], (0, 0.005, 0), (w, 0.01, d), faces={"+y"})
    return []


def fireplace(m, w, h, d):
    """A raised stone hearth across the footprint (its height is the model's height), with the
    surround and firebox standing on it at the back."""
    hearth = h
    back = 0.4
    box(m, M["stone"], (0, hearth / 2, 0), (w, hearth, d))
    for s in (-1, 1):
        box(m, M["stone"], (s * (w / 2 - 0.15), hearth + 0.5, -d / 2 + back / 2), (0.3, 1.0, back))
    box(m, M["wood_dark"], (0, hearth + 1.05, -d / 2 + back / 2 + 0.02), (w + 0.1, 0.1, back + 0.08))
    box(m, M["stone"], (0, hearth + 0.85, -d / 2 + back / 2), (w - 0.6, 0.3, back))
    box(m, M["ash"], (0, hearth + 0.35, -d / 2 + 0.05), (w - 0.6, 0.7, 0.1))
    for x in (-0.25, 0.05, 0.3):
        cylinder(m, M["ash"], (x - 0.2, hearth + 0.06, -d / 2 + 0.25), 0.05, 0.4, 6, axis="x")
    return [((0, hearth / 2, 0), (w, hearth, d)),
            ((0, (hearth + 1.1) / 2, -d / 2 + back / 2), (w, hearth + 1.1, back))]


def clock(m, w, h, d):
    box(m, M["wood_dark"], (0, h / 2, 0), (w, h, d))
    cylinder(m, M["porcelain"], (0, h - 0.35, d / 2), 0.18, 0.02, 16, axis="z")
    box(m, M["glass"], (0, h * 0.45, d / 2 + 0.01), (w - 0.15, h * 0.5, 0.01))
    box(m, M["brass"], (0, h * 0.3, d / 2 - 0.05), (0.1, 0.1, 0.02))
    return [((0, h / 2, 0), (w, h, d))]


def bench(m, w, h, d):
    box(m, M["wood"], (0, h - 0.025, 0), (w, 0.05, d))
    for s in (-1, 1):
        box(m, M["wood_dark"], (s * (w / 2 - 0.08), (h - 0.05) / 2, 0), (0.05, h - 0.05, d - 0.06))
    return [((0, h / 2, 0), (w, h, d))]


def coat_rack(m, w, h, d):
    cylinder(m, M["wood_dark"], (0, 0, 0), 0.03, h, 8)
    cylinder(m, M["wood_dark"], (0, 0, 0), 0.22, 0.04, 10)
    for a in (0, 90, 180, 270):
        box(m, M["wood_dark"], (0, h - 0.15, 0.08), (0.03, 0.03, 0.18), euler=(-30, a, 0))
    box(m, M["fabric_blue"], (0, h - 0.55, 0.12), (0.4, 0.8, 0.12))
    return [((0, h / 2, 0), (0.3, h, 0.3))]


def counter(m, w, h, d):
    box(m, M["wood"], (0, (h - 0.04) / 2, 0), (w, h - 0.04, d))
    box(m, M["stone"], (0, h - 0.02, 0.01), (w + 0.02, 0.04, d + 0.02))
    doors = max(1, int(w / 0.5))
    for k in range(doors):
        cx = (k + 0.5) * w / doors - w / 2
        box(m, M["wood_dark"], (cx, (h - 0.04) / 2, d / 2 + 0.01), (w / doors - 0.04, h - 0.14, 0.02))
        _knob(m, cx, h - 0.2, d / 2 + 0.02)
    return [((0, h / 2, 0), (w, h, d))]


def stove(m, w, h, d):
    box(m, M["iron"], (0, h / 2, 0), (w, h, d))
    for sx in (-1, 1):
        for sz in (-1, 1):
            cylinder(m, M["metal"], (sx * w / 4, h, sz * d / 4), 0.09, 0.015, 12)
    box(m, M["glass"], (0, h * 0.45, d / 2 + 0.01), (w - 0.15, h * 0.4, 0.01))
    box(m, M["metal"], (0, h * 0.72, d / 2 + 0.04), (w - 0.2, 0.03, 0.03))
    return [((0, h / 2, 0), (w, h, d))]


def shelf_unit(m, w, h, d):
    for s in (-1, 1):
        box(m, M["wood_dark"], (s * (w / 2 - 0.02), h / 2, 0), (0.04, h, d))
    levels = max(2, int(h / 0.4) + 1)
    for k in range(levels):
        y = 0.05 + k * (h - 0.075) / (levels - 1)
        box(m, M["wood"], (0, y, 0), (w - 0.08, 0.025, d))
    box(m, M["books"], (-w / 4, 0.05 + (h - 0.075) / (levels - 1) + 0.12, 0), (w / 3, 0.22, d * 0.7))
    box(m, M["porcelain"], (w / 5, 0.2, 0), (0.2, 0.25, 0.2))
    return [((0, h / 2, 0), (w, h, d))]


def bookcase(m, w, h, d):
    shelf_unit(m, w, h, d)
    for k in range(1, 5):
        y = 0.05 + k * (h - 0.075) / 5
        box(m, M["books"], (0, y - 0.15, 0), (w - 0.15, 0.26, d * 0.75))
    return [((0, h / 2, 0), (w, h, d))]


def workbench(m, w, h, d):
    box(m, M["wood"], (0, h - 0.04, 0), (w, 0.08, d))
    _legs(m, M["wood_dark"], w, d, h - 0.08, 0.08, 0.05)
    box(m, M["wood_dark"], (0, 0.2, 0), (w - 0.2, 0.03, d - 0.2))
    box(m, M["metal"], (w / 2 - 0.2, h + 0.05, d / 2 - 0.12), (0.18, 0.1, 0.14))
    return [((0, h / 2, 0), (w, h, d))]


def bathtub(m, w, h, d):
    t = 0.06
    box(m, M["porcelain"], (0, 0.1, 0), (w, 0.2, d))
    box(m, M["porcelain"], (0, h / 2, d / 2 - t / 2), (w, h, t))
    box(m, M["porcelain"], (0, h / 2, -d / 2 + t / 2), (w, h, t))
    box(m, M["porcelain"], (w / 2 - t / 2, h / 2, 0), (t, h, d))
    box(m, M["porcelain"], (-w / 2 + t / 2, h / 2, 0), (t, h, d))
    box(m, M["metal"], (-w / 2 + 0.1, h + 0.1, 0), (0.04, 0.2, 0.04))
    return [((0, h / 2, 0), (w, h, d))]


def toilet(m, w, h, d):
    box(m, M["porcelain"], (0, 0.2, 0.05), (w * 0.8, 0.4, d * 0.7))
    box(m, M["porcelain"], (0, 0.42, 0.05), (w, 0.04, d * 0.75))
    box(m, M["porcelain"], (0, 0.6, -d / 2 + 0.1), (w, 0.4, 0.2))
    return [((0, 0.4, 0), (w, 0.8, d))]


def bed(m, w, h, d, mat="linen"):
    frame = h - 0.2
    box(m, M["wood_dark"], (0, frame / 2 + 0.04, 0), (w, frame - 0.08, d))
    _legs(m, M["wood_dark"], w, d, 0.08, 0.08, 0.02)
    box(m, M[mat], (0, frame + 0.1, 0.02), (w - 0.06, 0.2, d - 0.1))
    box(m, M["fabric"], (0, frame + 0.2 + 0.005, 0.25), (w - 0.02, 0.01, d * 0.6), faces={"+y", "+z", "-x", "+x"})
    box(m, M["linen"], (0, h + 0.06, -d / 2 + 0.3), (w * 0.6, 0.12, 0.35))
    box(m, M["wood_dark"], (0, 0.5, -d / 2 + 0.03), (w + 0.04, 1.0, 0.06))
    box(m, M["wood_dark"], (0, 0.3, d / 2 - 0.03), (w + 0.04, 0.6 if h < 0.55 else h + 0.05, 0.06))
    return [((0, h / 2, 0.03), (w, h, d - 0.06)), ((0, 0.5, -d / 2 + 0.03), (w + 0.04, 1.0, 0.06))]


def window_seat(m, w, h, d):
    box(m, M["wood"], (0, (h - 0.08) / 2, 0), (w, h - 0.08, d))
    box(m, M["fabric"], (0, h - 0.04, 0), (w - 0.04, 0.08, d - 0.04))
    return [((0, h / 2, 0), (w, h, d))]


def piano(m, w, h, d):
    box(m, M["lacquer"], (0, h / 2 + 0.1, -0.05), (w, h - 0.2, d - 0.1))
    box(m, M["lacquer"], (0, 0.72, d / 2 - 0.12), (w, 0.08, 0.3))
    box(m, M["porcelain"], (0, 0.77, d / 2 - 0.1), (w - 0.1, 0.02, 0.15))
    for s in (-1, 1):
        box(m, M["lacquer"], (s * (w / 2 - 0.05), 0.36, d / 2 - 0.12), (0.08, 0.72, 0.08))
    return [((0, h / 2, 0), (w, h, d))]


def washing_machine(m, w, h, d):
    box(m, M["enamel"], (0, h / 2, 0), (w, h, d))
    cylinder(m, M["glass"], (0, h * 0.45, d / 2), 0.18, 0.02, 16, axis="z")
    box(m, M["metal"], (0, h - 0.08, d / 2 + 0.01), (w - 0.1, 0.08, 0.02))
    return [((0, h / 2, 0), (w, h, d))]


def clothes_rail(m, w, h, d):
    for s in (-1, 1):
        cylinder(m, M["metal"], (s * (w / 2 - 0.05), 0, 0), 0.02, h, 6)
    cylinder(m, M["metal"], (-w / 2, h - 0.05, 0), 0.015, w, 6, axis="x")
    for k in range(int(w / 0.25)):
        x = -w / 2 + 0.2 + k * 0.25
        mat = ("fabric", "fabric_blue", "linen")[k % 3]
        box(m, M[mat], (x, h - 0.55, 0), (0.08, 0.9, 0.45))
    return [((0, h / 2, 0), (w, h, d))]


def wall_shelf(m, w, h, d):
    """A board on brackets; `h` is the height of the board's top."""
    box(m, M["wood"], (0, h - 0.015, 0), (w, 0.03, d))
    for s in (-1, 1):
        box(m, M["metal"], (s * (w / 2 - 0.1), h - 0.12, -d / 2 + 0.12), (0.03, 0.2, 0.2), euler=(45, 0, 0))
    box(m, M["books"], (w / 4, h + 0.11, 0), (0.3, 0.22, d * 0.6))
    return [((0, h - 0.015, 0), (w, 0.03, d))]


def display_cabinet(m, w, h, d):
    return cabinet(m, w, h, d, "wood_dark", 2, glass=True)


def writing_desk(m, w, h, d):
    box(m, M["wood_dark"], (0, h - 0.02, 0), (w, 0.04, d))
    for s in (-1, 1):
        box(m, M["wood_dark"], (s * (w / 2 - 0.2), (h - 0.04) / 2, 0), (0.4, h - 0.04, d - 0.04))
        _drawer_front(m, M["wood"], 0.4, h - 0.25, h - 0.05, d - 0.04, 1)
    box(m, M["linen"], (0.2, h + 0.005, 0), (0.3, 0.01, 0.22))
    return [((0, h / 2, 0), (w, h, d))]


def sewing_table(m, w, h, d):
    table(m, w, h, d)
    box(m, M["iron"], (0, h + 0.12, 0), (0.4, 0.24, 0.18))
    cylinder(m, M["metal"], (0.15, h, 0), 0.03, 0.28, 8)
    return [((0, h / 2, 0), (w, h, d))]


def desk(m, w, h, d):
    return writing_desk(m, w, h, d)


MODELS = {
    "wardrobe": wardrobe, "drawers": drawers, "cabinet": cabinet, "bureau": bureau,
    "shoe_cabinet": lambda m, w, h, d: drawers(m, w, h, d, 2, "wood_dark"),
    "sideboard": lambda m, w, h, d: cabinet(m, w, h, d, "wood_dark", 3),
    "china_cabinet": lambda m, w, h, d: cabinet(m, w, h, d, "wood_dark", 2, glass=True),
    "fridge": fridge, "cupboard": lambda m, w, h, d: cabinet(m, w, h, d, "wood", 2),
    "tool_chest": tool_chest, "crate": crate, "plain_crate": lambda m, w, h, d: crate(m, w, h, d, True),
    "bathroom_cabinet": lambda m, w, h, d: cabinet(m, w, h, d, "green_paint", 1),
    "desk": desk, "safe": safe, "nightstand": lambda m, w, h, d: drawers(m, w, h, d, 2, "wood_dark"),
    "trunk": trunk, "linen_cupboard": lambda m, w, h, d: cabinet(m, w, h, d, "green_paint", 2),
    "barrel": barrel, "toy_chest": lambda m, w, h, d: trunk(m, w, h, d, "red_paint"),
    "filing_cabinet": filing_cabinet, "linen_chest": lambda m, w, h, d: trunk(m, w, h, d, "green_paint"),
    "sofa": sofa, "side_table": table, "coffee_table": table, "ottoman": ottoman, "armchair": armchair,
    "rug": rug, "fireplace": fireplace, "clock": clock, "bench": bench, "coat_rack": coat_rack,
    "dining_table": table, "counter": counter, "stove": stove, "stool": stool, "shelf_unit": shelf_unit,
    "kitchen_table": table, "workbench": workbench, "bathtub": bathtub, "toilet": toilet,
    "reading_table": table, "bookcase": bookcase, "bed": bed, "window_seat": window_seat, "piano": piano,
    "folding_table": table, "washing_machine": washing_machine, "table": table, "round_table": round_table,
    "clothes_rail": clothes_rail, "wall_shelf": wall_shelf, "display_cabinet": display_cabinet,
    "writing_desk": writing_desk, "sewing_table": sewing_table,
}
