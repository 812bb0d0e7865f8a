"""The gesture testbed: a small lit room seen by a perspective camera that pans and zooms, the swipe
and tap detectors, the side-touch detector and the tilt reader, and an on-screen log of every event
as it fires. `python3 tools/house/gesture_testbed.py` writes assets/scenes/GestureTestbed.gltf (the
house generator runs it too); the game opens it with the console command `scene GestureTestbed`."""

import os

import furniture as F
import interface
from gltf import Material, Mesh, Node, Writer
from shapes import box, cylinder

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
LOG = "/GestureCanvas/Log"


def comp(kind, **fields):
    return {"type": kind, **fields}


def room():
    """A 16 x 10 room open to the south, where the camera stands, with a few things to look at while
    panning: crates, a table, coloured posts."""
    mesh = Mesh("GestureRoom")
    floor = Material("testbed_floor", (1, 1, 1, 1), "textures/wood")
    wall = Material("testbed_wall", (0.8, 0.78, 0.72, 1), "textures/plaster")
    box(mesh, floor, (0, -0.05, 0), (16, 0.1, 10), uv_scale=0.5)
    for x, z, w, d in ((0, 5.1, 16, 0.2), (8.1, 0, 0.2, 10), (-8.1, 0, 0.2, 10)):
        box(mesh, wall, (x, 1.5, z), (w, 3, d))
    for i, x in enumerate((-5, -2.5, 0, 2.5, 5)):
        colour = ((0.6, 0.15, 0.1, 1), (0.15, 0.5, 0.2, 1), (0.2, 0.3, 0.6, 1), (0.6, 0.55, 0.15, 1),
                  (0.45, 0.2, 0.5, 1))[i]
        cylinder(mesh, Material("testbed_post_%d" % i, colour, roughness=0.5), (x, 0.75, 3.5), 0.2, 1.5, 12)
    box(mesh, F.M["wood_dark"], (-3, 0.4, -1), (0.8, 0.8, 0.8))
    box(mesh, F.M["wood_dark"], (3.5, 0.3, 0.5), (0.6, 0.6, 0.6))
    box(mesh, F.M["wood"], (0, 0.72, 0), (1.6, 0.06, 0.9))
    for sx in (-0.7, 0.7):
        for sz in (-0.38, 0.38):
            box(mesh, F.M["wood"], (sx, 0.35, sz), (0.06, 0.7, 0.06))
    return Node("Room", mesh=mesh)


def lights():
    return [Node("Ceiling Light", pos=(0, 2.8, 0), components=[
                comp("Light", fields={"type": 2}, range=12.0, intensity=1.6, color=[1.0, 0.92, 0.8, 1.0])]),
            Node("Corner Light", pos=(-6, 2.5, 4), components=[
                comp("Light", fields={"type": 2}, range=8.0, intensity=0.8, color=[0.7, 0.8, 1.0, 1.0])])]


def camera():
    return Node("Main Camera", pos=(0, 3, -7), euler=(18, 0, 0), tag="MainCamera", components=[
        comp("Camera", fieldOfView=60.0, nearClipPlane=0.1, farClipPlane=60.0),
        comp("PrespectZoomAndPan")])


def detectors():
    return [Node("Gestures", components=[comp("SwipeManager", SwipeController=1), comp("SwipeEvents"),
                                         comp("RacingTouchControl")]),
            Node("Tilt", components=[comp("TiltController")])]


def overlay():
    c = interface.canvas("GestureCanvas", 0)
    c.add(interface.label("Title", "Gesture testbed", interface.rect((0, 1), pos=(40, -40), size=(900, 60),
                                                                       pivot=(0, 1)), 44, align=0))
    c.add(interface.label("Help", "Swipe, tap (up to three times), hold, touch the left or right half, hold "
                          "one finger on each half, drag to pan, pinch or scroll to zoom, tilt the device. "
                          "Console: scene MainMenu to leave.",
                          interface.rect((0, 1), pos=(40, -105), size=(1300, 90), pivot=(0, 1)), 26, align=0))
    c.add(interface.label("Log", "", interface.rect((0, 0), pos=(40, 120), size=(900, 420), pivot=(0, 0)), 30,
                          align=6))
    c.add(interface.label("TiltText", "tilt", interface.rect((0, 0), pos=(40, 40), size=(900, 60), pivot=(0, 0)),
                          30, align=6))
    return [c, Node("GestureLog", components=[
        comp("GestureLog", logText=LOG, tiltText="/GestureCanvas/TiltText", tilt="/Tilt", visibleLines=10)])]


def build():
    return [room(), *lights(), camera(), *detectors(), *overlay()]


def main():
    scene_dir = os.path.join(ROOT, "assets", "scenes")
    os.makedirs(scene_dir, exist_ok=True)
    w = Writer()
    for r in build():
        w.add_root(r)
    w.save(os.path.join(scene_dir, "GestureTestbed.gltf"))
    print("wrote GestureTestbed (%d nodes)" % len(w.doc["nodes"]))


if __name__ == "__main__":
    main()
