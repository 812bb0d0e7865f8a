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
    "iron": Material("iron", (0.42, 0.42, 0.44, 1), "textures/metal", roughness=0.6, metallic=0.35),
    "lacquer": Material("lacquer", (0.42, 0.36, 0.34, 1), "textures/wood_dark", roughness=0.25),
    "books": Material("books", (1, 1, 1, 1), "textures/books"),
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


def _turned_legs(m, mat, w, d, h, r=0.028, inset=0.05):
    """Round legs with a square block under the top, as a cabinet maker turns them."""
    for sx in (-1, 1):
        for sz in (-1, 1):
            x, z = sx * (w / 2 - inset), sz * (d / 2 - inset)
            cylinder(m, mat, (x, 0, z), r * 0.75, h - 0.12, 8)
            cylinder(m, mat, (x, h * 0.35, z), r * 1.1, 0.05, 8, caps=False)
            box(m, mat, (x, h - 0.06, z), (r * 2.2, 0.12, r * 2.2))


def _bun_feet(m, w, d, h=0.06, r=0.04):
    for sx in (-1, 1):
        for sz in (-1, 1):
            cylinder(m, M["wood_dark"], (sx * (w / 2 - r - 0.01), 0, sz * (d / 2 - r - 0.01)), r, h, 8)


def _knob(m, x, y, z):
    """A round brass knob on a face at depth z, standing out along +z."""
    cylinder(m, M["brass"], (x, y, z), 0.008, 0.018, 6, axis="z")
    cylinder(m, M["brass"], (x, y, z + 0.016), 0.02, 0.014, 10, axis="z")


def _pull(m, x, y, z, length=0.1):
    """A bar pull on two posts."""
    for s in (-1, 1):
        box(m, M["brass"], (x + s * length / 2, y, z + 0.012), (0.012, 0.012, 0.024))
    box(m, M["brass"], (x, y, z + 0.028), (length + 0.02, 0.014, 0.01))


def _panel(m, mat, frame, cx, cy, z, w, h, rail=0.05):
    """A door or drawer front at depth z: a flat board with a raised frame round it."""
    box(m, mat, (cx, cy, z + 0.01), (w, h, 0.02))
    for s in (-1, 1):
        box(m, frame, (cx + s * (w / 2 - rail / 2), cy, z + 0.026), (rail, h, 0.012))
        box(m, frame, (cx, cy + s * (h / 2 - rail / 2), z + 0.026), (w - 2 * rail, rail, 0.012))


def _top(m, mat, w, d, y_top, t=0.03, over=0.02):
    """A top slab with its upper face at y_top, standing out a little at the front and sides."""
    box(m, mat, (0, y_top - t / 2, over / 2), (w + 2 * over, t, d + over))


def _cornice(m, mat, w, d, y_top):
    """A stepped cornice whose top is y_top."""
    box(m, mat, (0, y_top - 0.025, 0.01), (w + 0.07, 0.05, d + 0.05))
    box(m, mat, (0, y_top - 0.07, 0.005), (w + 0.03, 0.04, d + 0.025))


def _keyhole(m, x, y, z):
    box(m, M["brass"], (x, y, z + 0.004), (0.03, 0.05, 0.008))
    box(m, M["iron"], (x, y, z + 0.009), (0.008, 0.025, 0.003))


def _drawer_front(m, mat, w, y0, y1, d, knobs=1):
    """A drawer front between heights y0 and y1 on a carcass of width w and depth d, with its knobs,
    split in two small drawers when `knobs` is 3 (the top row of a wide chest)."""
    h = y1 - y0 - 0.025
    cy = (y0 + y1) / 2
    if knobs == 3:
        for s in (-1, 1):
            box(m, mat, (s * (w / 4 - 0.0075), cy, d / 2 + 0.01), (w / 2 - 0.055, h, 0.02))
            _knob(m, s * w / 4, cy, d / 2 + 0.02)
        return
    box(m, mat, (0, cy, d / 2 + 0.01), (w - 0.06, h, 0.02))
    box(m, M["wood"], (0, cy, d / 2 + 0.0205), (w - 0.12, h - 0.05, 0.002))  # the lighter inlay
    if knobs == 1:
        _knob(m, 0, cy, d / 2 + 0.02)
    else:
        for s in (-1, 1):
            _pull(m, s * w / 4, cy, d / 2 + 0.02)
    if h > 0.12:
        _keyhole(m, 0, cy + h * 0.18, d / 2 + 0.02)


def wardrobe(m, w, h, d):
    wd, wl = M["wood_dark"], M["wood"]
    body0, body1 = 0.12, h - 0.09
    box(m, wd, (0, (body0 + body1) / 2, 0), (w - 0.02, body1 - body0, d - 0.02))
    box(m, wd, (0, 0.09, 0.005), (w + 0.02, 0.06, d + 0.01))  # plinth
    _bun_feet(m, w, d, 0.06, 0.045)
    _cornice(m, wd, w, d, h)
    for s in (-1, 1):
        box(m, wd, (s * (w / 2 - 0.03), (body0 + body1) / 2, d / 2 + 0.005), (0.06, body1 - body0, 0.02))
    # A drawer across the bottom, two panelled doors above it.
    _drawer_front(m, wl, w, body0, body0 + 0.28, d, 2)
    y0 = body0 + 0.3
    dw = (w - 0.12) / 2 - 0.005
    for s in (-1, 1):
        cx = s * (dw / 2 + 0.0025)
        dh = body1 - y0 - 0.02
        _panel(m, wl, wd, cx, y0 + dh / 2, d / 2 - 0.01, dw, dh, 0.07)
        box(m, wd, (cx, y0 + dh * 0.72, d / 2 + 0.02), (dw - 0.2, dh * 0.36, 0.006))  # upper panel moulding
        box(m, wd, (cx, y0 + dh * 0.25, d / 2 + 0.02), (dw - 0.2, dh * 0.3, 0.006))
        box(m, M["brass"], (s * 0.05, y0 + dh * 0.5, d / 2 + 0.035), (0.018, 0.16, 0.018))
        for y in (y0 + 0.15, y0 + dh - 0.15):  # hinges
            box(m, M["brass"], (s * (w / 2 - 0.062), y, d / 2 + 0.02), (0.014, 0.07, 0.01))
    _keyhole(m, 0.09, y0 + (body1 - y0) * 0.5, d / 2 + 0.01)
    return [((0, h / 2, 0), (w, h, d))]


def drawers(m, w, h, d, rows=4, mat="wood"):
    body0 = 0.08
    box(m, M[mat], (0, (h - 0.03 + body0) / 2, -0.005), (w - 0.02, h - 0.03 - body0, d - 0.01))
    _top(m, M["wood_dark"], w - 0.02, d - 0.02, h, 0.03, 0.02)
    box(m, M["wood_dark"], (0, body0 - 0.02, 0.005), (w, 0.04, d))  # plinth
    _bun_feet(m, w, d, body0 - 0.04, 0.035)
    step = (h - 0.05 - body0) / rows
    for r in range(rows):
        y0 = body0 + r * step
        top_row = r == rows - 1
        knobs = 3 if top_row and rows > 2 and w > 0.8 else (2 if w > 0.8 else 1)
        _drawer_front(m, M["wood_dark"], w, y0, y0 + step, d, knobs)
    return [((0, h / 2, 0), (w, h, d))]


def nightstand(m, w, h, d):
    wd = M["wood_dark"]
    _top(m, wd, w - 0.02, d - 0.02, h, 0.025, 0.015)
    leg = 0.16
    box(m, wd, (0, (h - 0.025 + leg) / 2, -0.005), (w - 0.04, h - 0.025 - leg, d - 0.03))
    _legs(m, wd, w - 0.02, d - 0.02, leg + 0.02, 0.04, 0.0)
    box(m, wd, (0, leg + 0.01, 0.0), (w - 0.02, 0.02, d - 0.02))  # the shelf under the carcass
    dy0 = h - 0.025 - 0.16
    _drawer_front(m, M["wood"], w - 0.02, dy0, h - 0.03, d - 0.03, 1)
    # An open niche under the drawer.
    box(m, M["wood_dark"], (0, (leg + 0.03 + dy0) / 2, d / 2 - 0.0145), (w - 0.1, dy0 - leg - 0.05, 0.002))
    return [((0, h / 2, 0), (w, h, d))]


def cabinet(m, w, h, d, mat="wood", doors=2, glass=False):
    frame = M["wood_dark"]
    box(m, M[mat], (0, (h - 0.05 + 0.08) / 2, -0.005), (w - 0.02, h - 0.05 - 0.08, d - 0.01))
    box(m, frame, (0, 0.04, 0.01), (w, 0.08, d - 0.02))  # plinth
    box(m, M["wood_dark"], (0, 0.02, d / 2 - 0.02), (w - 0.1, 0.04, 0.01))  # the toe kick's shadow
    if h > 1.5:
        _cornice(m, frame, w - 0.04, d - 0.02, h)
    else:
        _top(m, frame, w - 0.02, d - 0.02, h, 0.05, 0.015)
    y0, y1 = 0.1, h - (0.1 if h > 1.5 else 0.07)
    dw = (w - 0.04) / doors
    for k in range(doors):
        cx = (k + 0.5) * dw - (w - 0.04) / 2
        if glass:
            box(m, M["glass"], (cx, (y0 + y1) / 2, d / 2 + 0.005), (dw - 0.1, y1 - y0 - 0.1, 0.01))
            for s in (-1, 1):
                box(m, frame, (cx + s * (dw / 2 - 0.03), (y0 + y1) / 2, d / 2 + 0.01), (0.05, y1 - y0, 0.025))
                box(m, frame, (cx, (y0 + y1) / 2 + s * ((y1 - y0) / 2 - 0.025), d / 2 + 0.01), (dw - 0.06, 0.05, 0.025))
            box(m, frame, (cx, (y0 + y1) / 2, d / 2 + 0.01), (dw - 0.06, 0.02, 0.02))  # glazing bar
        else:
            _panel(m, M[mat] if mat != "wood" else M["wood_dark"], M["wood"] if mat == "wood" else frame,
                   cx, (y0 + y1) / 2, d / 2 - 0.01, dw - 0.01, y1 - y0, 0.05)
        side = 1 if doors == 1 else (1 if k == 0 else -1) if doors == 2 else 1
        _knob(m, cx + side * (dw / 2 - 0.07), (y0 + y1) / 2 + (0.1 if h > 1.5 else 0.0), d / 2 + 0.02)
    if glass:
        box(m, M["wood_dark"], (0, (y0 + y1) / 2, -d / 2 + 0.03), (w - 0.08, y1 - y0, 0.01))  # the dark back
        for y in (0.45, 0.9, 1.35):
            if y < y1 - 0.25:
                box(m, frame, (0, y, 0), (w - 0.08, 0.02, d - 0.08))
                for k in range(4):
                    cylinder(m, M["porcelain"], (-w / 2 + 0.16 + k * (w - 0.32) / 3, y + 0.13, -d / 2 + 0.1),
                             0.11, 0.015, 12, axis="z")
    return [((0, h / 2, 0), (w, h, d))]


def bureau(m, w, h, d):
    drawers(m, w, h * 0.65, d, 3, "wood_dark")
    box(m, M["wood"], (0, h * 0.65 + (h * 0.35) / 2, -d * 0.15), (w, h * 0.35, d * 0.7), euler=(-18, 0, 0))
    _keyhole(m, 0, h * 0.83, d * 0.2 - 0.0)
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
    """A chest: body and lid with a dark seam between, iron bands over both, corner brackets, a
    hasp across the seam, carrying handles at the ends and small feet."""
    seam = h * 0.7
    foot = 0.04
    box(m, M[mat], (0, (foot + seam) / 2, 0), (w - 0.02, seam - foot, d - 0.02))
    box(m, M["iron"], (0, seam + 0.006, 0), (w - 0.04, 0.012, d - 0.04))
    box(m, M[mat], (0, (seam + 0.012 + h) / 2, 0), (w, h - seam - 0.012, d))  # the lid, a little wider
    box(m, M[mat], (0, h - 0.01, 0), (w - 0.04, 0.02, d - 0.04))
    for sx in (-1, 1):
        for sz in (-1, 1):
            box(m, M["wood_dark"], (sx * (w / 2 - 0.06), foot / 2, sz * (d / 2 - 0.06)), (0.07, foot, 0.07))
    for x in (-w / 3, w / 3):
        box(m, M["iron"], (x, (foot + h) / 2, d / 2 + 0.003), (0.05, h - foot, 0.008))
        box(m, M["iron"], (x, (foot + h) / 2, -d / 2 - 0.003), (0.05, h - foot, 0.008))
        box(m, M["iron"], (x, h + 0.003, 0), (0.05, 0.008, d + 0.014))
        for y in (foot + 0.06, seam - 0.05, h - 0.05):
            box(m, M["brass"], (x, y, d / 2 + 0.009), (0.014, 0.014, 0.006))
    for sx in (-1, 1):  # corner brackets
        for y, hy in ((foot + 0.06, 0.12), (h - 0.05, 0.1)):
            box(m, M["iron"], (sx * (w / 2 - 0.04), y, d / 2 + 0.003), (0.08, hy, 0.008))
        box(m, M["iron"], (sx * (w / 2 + 0.004), (foot + seam) / 2, 0), (0.008, 0.06, 0.02))
        box(m, M["iron"], (sx * (w / 2 + 0.02), (foot + seam) / 2 + 0.05, 0), (0.02, 0.02, 0.16))  # handle
    box(m, M["brass"], (0, seam, d / 2 + 0.008), (0.08, 0.14, 0.012))  # hasp
    box(m, M["iron"], (0, seam - 0.09, d / 2 + 0.016), (0.05, 0.06, 0.02))  # padlock
    return [((0, h / 2, 0), (w, h, d))]


def barrel(m, w, h, d):
    r = w / 2 - 0.02
    steps = 6
    for k in range(steps):  # staves bulging at the middle
        y0 = k * h / steps
        t = (k + 0.5) / steps - 0.5
        cylinder(m, M["wood"], (0, y0, 0), r * (0.9 + 0.1 * (1 - 4 * t * t)), h / steps, 14, caps=k in (0, steps - 1))
    cylinder(m, M["wood_dark"], (0, h - 0.005, 0), r * 0.86, 0.01, 14)  # the head
    for y in (0.1, h * 0.32, h * 0.64, h - 0.12):
        t = y / h - 0.5
        cylinder(m, M["iron"], (0, y, 0), r * (0.91 + 0.1 * (1 - 4 * t * t)), 0.045, 14, caps=False)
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
    box(m, M["wood_dark"], (0, h - 0.045, 0), (w - 0.03, 0.01, d - 0.03))  # the top's moulded edge
    _turned_legs(m, M["wood_dark"], w, d, h - 0.04, 0.028 if w > 0.7 else 0.02, 0.06)
    # The apron under the top, between the legs.
    box(m, M["wood_dark"], (0, h - 0.1, d / 2 - 0.06), (w - 0.16, 0.1, 0.02))
    box(m, M["wood_dark"], (0, h - 0.1, -d / 2 + 0.06), (w - 0.16, 0.1, 0.02))
    box(m, M["wood_dark"], (w / 2 - 0.06, h - 0.1, 0), (0.02, 0.1, d - 0.16))
    box(m, M["wood_dark"], (-w / 2 + 0.06, h - 0.1, 0), (0.02, 0.1, d - 0.16))
    return [((0, h / 2, 0), (w, h, d))]


def round_table(m, w, h, d):
    cylinder(m, M["wood"], (0, h - 0.04, 0), w / 2, 0.04, 24)
    cylinder(m, M["wood_dark"], (0, h - 0.1, 0), w / 2 - 0.06, 0.06, 20, caps=False)
    cylinder(m, M["wood_dark"], (0, 0.08, 0), 0.05, h - 0.12, 10)
    cylinder(m, M["wood_dark"], (0, 0.12, 0), 0.09, 0.18, 10)
    for a in (0, 120, 240):  # three splayed feet
        box(m, M["wood_dark"], (0, 0.05, 0), (0.07, 0.06, 0.62), euler=(0, a, 0))
    return [((0, h / 2, 0), (w * 0.9, h, d * 0.9))]


def sofa(m, w, h, d, mat="fabric"):
    f = M[mat]
    arm = 0.18
    box(m, f, (0, 0.2, 0.03), (w - 0.04, 0.24, d - 0.08))  # the base
    seats = 3 if w > 1.5 else 1
    sw = (w - 2 * arm) / seats
    for k in range(seats):  # seat cushions with a gap between them
        box(m, f, (-w / 2 + arm + (k + 0.5) * sw, 0.38, 0.06), (sw - 0.02, 0.12, d - 0.32))
        box(m, f, (-w / 2 + arm + (k + 0.5) * sw, (0.44 + h) / 2 + 0.02, -d / 2 + 0.24),
            (sw - 0.03, h - 0.44, 0.16), euler=(-8, 0, 0))
    box(m, f, (0, (0.2 + h) / 2, -d / 2 + 0.09), (w, h - 0.2 + 0.2, 0.18))
    for s in (-1, 1):
        box(m, f, (s * (w / 2 - arm / 2), 0.33, 0.04), (arm, 0.46, d - 0.1))
        cylinder(m, f, (s * (w / 2 - arm / 2), 0.6, -d / 2 + 0.05), arm / 2 + 0.01, d - 0.04, 10, axis="z")
    for sx in (-1, 1):
        for sz in (-1, 1):
            cylinder(m, M["wood_dark"], (sx * (w / 2 - 0.08), 0, sz * (d / 2 - 0.1)), 0.025, 0.08, 6)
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
    wd = M["wood_dark"]
    box(m, wd, (0, 0.1, 0), (w, 0.2, d))  # the base
    box(m, wd, (0, (0.2 + h - 0.6) / 2, -0.01), (w - 0.1, h - 0.8, d - 0.08))  # the trunk
    box(m, wd, (0, h - 0.3, 0), (w, 0.6, d))  # the hood
    _cornice(m, wd, w - 0.06, d - 0.04, h)
    cylinder(m, M["porcelain"], (0, h - 0.33, d / 2), 0.17, 0.012, 18, axis="z")
    box(m, M["iron"], (0.04, h - 0.3, d / 2 + 0.014), (0.1, 0.012, 0.004), euler=(0, 0, 35))  # the hands
    box(m, M["iron"], (-0.02, h - 0.27, d / 2 + 0.016), (0.012, 0.13, 0.004), euler=(0, 0, 10))
    box(m, M["glass"], (0, h * 0.45, d / 2 - 0.04 + 0.005), (w - 0.2, h * 0.45, 0.01))
    cylinder(m, M["brass"], (0, 0.95, -d / 2 + 0.1), 0.012, 0.6, 6)  # the pendulum
    cylinder(m, M["brass"], (0, 0.9, -d / 2 + 0.1), 0.07, 0.02, 12, axis="z")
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
    box(m, M["wood"], (0, (h - 0.04 + 0.1) / 2, -0.01), (w, h - 0.14, d - 0.02))
    box(m, M["wood_dark"], (0, 0.05, -0.03), (w - 0.02, 0.1, d - 0.06))  # the toe kick, set back
    box(m, M["stone"], (0, h - 0.02, 0.01), (w + 0.02, 0.04, d + 0.02))
    doors = max(1, int(w / 0.5))
    dw = w / doors
    for k in range(doors):
        cx = (k + 0.5) * dw - w / 2
        box(m, M["wood_dark"], (cx, h - 0.13, d / 2 + 0.0), (dw - 0.03, 0.14, 0.02))  # a drawer
        _pull(m, cx, h - 0.13, d / 2 + 0.01, 0.08)
        _panel(m, M["wood_dark"], M["wood"], cx, (0.12 + h - 0.22) / 2, d / 2 - 0.02, dw - 0.03, h - 0.36, 0.04)
        _knob(m, cx + (dw / 2 - 0.06) * (1 if k % 2 else -1), h - 0.32, d / 2 + 0.005)
    return [((0, h / 2, 0), (w, h, d))]


def stove(m, w, h, d):
    """A kitchen range: an iron body on short legs, a cream enamelled oven door and fire door,
    hot plates on the top and a rail along the front."""
    leg = 0.1
    box(m, M["iron"], (0, (leg + h) / 2, 0), (w, h - leg, d))
    _legs(m, M["iron"], w, d, leg, 0.05, 0.02)
    box(m, M["iron"], (0, h - 0.015, 0.01), (w + 0.03, 0.03, d + 0.02))
    box(m, M["enamel"], (0.08, leg + 0.28, d / 2 + 0.01), (w * 0.55, 0.4, 0.02))  # the oven door
    box(m, M["metal"], (0.08, leg + 0.5, d / 2 + 0.04), (w * 0.45, 0.025, 0.025))
    box(m, M["enamel"], (-w / 2 + 0.1, leg + 0.28, d / 2 + 0.01), (0.14, 0.4, 0.02))  # the fire door
    for k in range(3):
        box(m, M["iron"], (-w / 2 + 0.1, leg + 0.38 - k * 0.04, d / 2 + 0.022), (0.08, 0.012, 0.006))
    box(m, M["enamel"], (0, h - 0.1, d / 2 + 0.01), (w - 0.06, 0.1, 0.02))
    for k in range(4):
        cylinder(m, M["brass"], (-w / 2 + 0.12 + k * (w - 0.24) / 3, h - 0.1, d / 2 + 0.02), 0.018, 0.02, 8, axis="z")
    for sx in (-1, 1):
        for sz in (-1, 1):
            cylinder(m, M["metal"], (sx * w / 4, h, sz * d / 4), 0.09, 0.012, 12)
    box(m, M["brass"], (0, h - 0.2, d / 2 + 0.06), (w + 0.02, 0.015, 0.015))  # the rail
    for sx in (-1, 1):
        box(m, M["brass"], (sx * (w / 2 - 0.01), h - 0.2, d / 2 + 0.03), (0.015, 0.015, 0.06))
    return [((0, h / 2, 0), (w, h, d))]


def _books(m, x, y, z, w, h, d, seed=0):
    """A row of books standing on y: their spines face +z."""
    box(m, M["books"], (x, y + h / 2, z), (w, h, d), uv_scale=(1.0, 1.0 / h), uv_offset=(0.37 * seed, 0),
        faces={"+z", "+y", "-x", "+x"})


def shelf_unit(m, w, h, d):
    for s in (-1, 1):
        box(m, M["wood_dark"], (s * (w / 2 - 0.02), h / 2, 0), (0.04, h, d))
    box(m, M["wood_dark"], (0, h / 2, -d / 2 + 0.008), (w - 0.08, h, 0.016))  # the back
    levels = max(2, int(h / 0.4) + 1)
    for k in range(levels):
        y = 0.05 + k * (h - 0.075) / (levels - 1)
        box(m, M["wood"], (0, y, 0), (w - 0.08, 0.025, d))
    box(m, M["wood_dark"], (0, h - 0.02, 0.01), (w + 0.02, 0.04, d + 0.02))
    step = (h - 0.075) / (levels - 1)
    _books(m, -w / 4, 0.05 + step + 0.0125, 0, w / 2 - 0.1, min(0.26, step - 0.06), d * 0.7, 1)
    box(m, M["porcelain"], (w / 5, 0.2, 0), (0.2, 0.25, 0.2))
    cylinder(m, M["porcelain"], (w / 5 + 0.02, 0.3250, 0), 0.07, 0.04, 10)
    return [((0, h / 2, 0), (w, h, d))]


def bookcase(m, w, h, d):
    shelf_unit(m, w, h, d)
    for k in range(1, 5):
        y = 0.05 + k * (h - 0.075) / 5
        _books(m, 0.05 * (k % 2), y - 0.28, 0, w - 0.2 - 0.1 * (k % 2), 0.26, d * 0.75, k + 2)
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
    wd = M["wood_dark"]
    # Side rails and end rails on legs, the mattress on them.
    for s in (-1, 1):
        box(m, wd, (s * (w / 2 - 0.025), frame - 0.08, 0), (0.05, 0.16, d - 0.12))
    box(m, wd, (0, frame - 0.08, d / 2 - 0.08), (w - 0.1, 0.16, 0.04))
    box(m, M[mat], (0, frame + 0.1, 0.02), (w - 0.06, 0.2, d - 0.1))
    box(m, M[mat], (0, frame + 0.1, 0.02), (w - 0.04, 0.14, d - 0.08))  # its rounded edge
    # The blanket over the foot two thirds, hanging down at the sides and the foot, turned back.
    bd = d * 0.62
    bz = d / 2 - 0.05 - bd / 2
    box(m, M["fabric"], (0, h + 0.008, bz), (w - 0.02, 0.016, bd))
    for s in (-1, 1):
        box(m, M["fabric"], (s * (w / 2 - 0.02), h - 0.1, bz), (0.016, 0.22, bd))
    box(m, M["fabric"], (0, h - 0.1, d / 2 - 0.05), (w - 0.02, 0.22, 0.016))
    box(m, M["linen"], (0, h + 0.02, bz - bd / 2 + 0.1), (w - 0.03, 0.03, 0.22))  # the sheet turned over it
    # Pillow against the headboard.
    sphere(m, M["linen"], (0, h + 0.07, -d / 2 + 0.3), 0.2, 6, 12, squash=(w * 0.6 / 0.4, 0.35, 0.85))
    # Headboard: posts with knobs and a panel between; a lower footboard.
    for s in (-1, 1):
        box(m, wd, (s * (w / 2 - 0.01), 0.5, -d / 2 + 0.03), (0.06, 1.0, 0.06))
        sphere(m, wd, (s * (w / 2 - 0.01), 1.03, -d / 2 + 0.03), 0.04, 4, 8)
    box(m, wd, (0, 0.62, -d / 2 + 0.03), (w - 0.04, 0.7, 0.04))
    box(m, M["wood"], (0, 0.64, -d / 2 + 0.055), (w - 0.24, 0.46, 0.012))
    box(m, wd, (0, 0.98, -d / 2 + 0.03), (w + 0.04, 0.04, 0.08))
    fh = 0.6 if h < 0.55 else h + 0.05
    for s in (-1, 1):
        box(m, wd, (s * (w / 2 - 0.01), fh / 2, d / 2 - 0.03), (0.06, fh, 0.06))
    box(m, wd, (0, fh / 2 + 0.05, d / 2 - 0.03), (w - 0.04, fh - 0.1, 0.04))
    box(m, wd, (0, fh - 0.015, d / 2 - 0.03), (w + 0.04, 0.03, 0.07))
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
    _books(m, w / 4, h, 0, 0.3, 0.22, d * 0.6, 5)
    return [((0, h - 0.015, 0), (w, 0.03, d))]


def display_cabinet(m, w, h, d):
    return cabinet(m, w, h, d, "wood_dark", 2, glass=True)


def writing_desk(m, w, h, d):
    wd = M["wood_dark"]
    box(m, wd, (0, h - 0.02, 0), (w, 0.04, d))
    for s in (-1, 1):
        box(m, wd, (s * (w / 2 - 0.2), (h - 0.04) / 2, 0), (0.4, h - 0.04, d - 0.04))
        top = h - 0.05
        for k in range(3):
            y1 = top - k * (top - 0.06) / 3
            y0 = y1 - (top - 0.06) / 3
            box(m, M["wood"], (s * (w / 2 - 0.2), (y0 + y1) / 2, (d - 0.04) / 2 + 0.01), (0.34, y1 - y0 - 0.025, 0.02))
            _knob(m, s * (w / 2 - 0.2), (y0 + y1) / 2, (d - 0.04) / 2 + 0.02)
    box(m, M["wood"], (0, h - 0.1, (d - 0.04) / 2 + 0.01), (w - 0.84, 0.1, 0.02))  # the middle drawer
    _knob(m, 0, h - 0.1, (d - 0.04) / 2 + 0.02)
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
    "desk": desk, "safe": safe, "nightstand": nightstand,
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
