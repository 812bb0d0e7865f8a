"""Bakes the navigation mesh of the level next to its scene file (assets/scenes/Level1.nav).

The game builds the mesh from the scene's static colliders at load unless it finds a baked one made
from the same geometry, so a scene written without baking still plays, only loads slower. Baking
needs the built game: `build/nyxmoor`, or the program named by the NYXMOOR environment variable.
"""
import os
import subprocess

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def bake(scene_paths):
    program = os.environ.get("NYXMOOR") or os.path.join(REPO, "build", "nyxmoor")
    if not os.access(program, os.X_OK):
        print("navigation mesh not baked: %s is not built; build the game, then run the generator again"
              % os.path.relpath(program, REPO))
        return False
    subprocess.run([program, "--bake-nav", *scene_paths], check=True, stdout=subprocess.DEVNULL)
    print("baked the navigation mesh of %s" % ", ".join(os.path.basename(p) for p in scene_paths))
    return True
