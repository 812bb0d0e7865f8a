"""The monster's body: one skinned mesh over the skeleton the clips animate.

The skeleton is the tree of part nodes ("Hips", "Spine", "Neck", "Monster" for the head, the arms
and the legs). The body is built in the monster's own space (the "Evil" node) as tubes that run
along chains of those joints; each ring of a tube is weighted to the nearest joints, blending
across every bend, so elbows, knees, the waist and the neck bend smoothly when the clips turn the
joints. The figure is tall and starved: a narrow waist under a caved chest, ribs, long arms that
hang past the knees, long fingers, a long skull with a hanging jaw and dark sockets.
"""

import math

from gltf import Material, SkinnedMesh

SKIN = Material("monster_skin", (0.78, 0.8, 0.74, 1), "textures/skin", roughness=0.55)
RAGS = Material("monster_rags", (0.34, 0.29, 0.24, 1), "textures/fabric", roughness=0.95)
SOCKET = Material("monster_sockets", (0.02, 0.015, 0.015, 1), roughness=0.3)
TEETH = Material("monster_teeth", (0.62, 0.58, 0.46, 1), roughness=0.4)


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def _mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def _len(a):
    return math.sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2])


def _norm(a):
    n = _len(a)
    return (a[0] / n, a[1] / n, a[2] / n) if n > 1e-9 else (0.0, 1.0, 0.0)


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t)


class Body:
    def __init__(self, joints, origin):
        """joints: name -> Node; origin: the monster node, whose space the body is built in."""
        self.names = list(joints)
        self.joints = joints
        self.origin = origin
        self.mesh = SkinnedMesh("MonsterBody", [joints[n] for n in self.names])

    def at(self, name, offset=(0, 0, 0)):
        """A joint's bind position in the monster's space, plus an offset."""
        p = self.joints[name].world_pos()
        o = self.origin.world_pos()
        return (p[0] - o[0] + offset[0], p[1] - o[1] + offset[1], p[2] - o[2] + offset[2])

    def index(self, name):
        return self.names.index(name)

    def tube(self, mat, points, radii, bones, ring=10, caps=(True, True), flatten=1.0, blend=0.22,
             bulge=None):
        """A tube through `points` (one per joint of the chain, plus its end), with a radius per
        point (radius, or (across, front-to-back)), bound to `bones` (one per segment)."""
        samples = []  # (centre, radius pair, weights)
        per_segment = 6
        segs = len(points) - 1
        for k in range(segs):
            for i in range(per_segment + (1 if k == segs - 1 else 0)):
                t = i / per_segment
                c = _lerp(points[k], points[k + 1], t)
                r0, r1 = radii[k], radii[k + 1]
                r0 = r0 if isinstance(r0, tuple) else (r0, r0 * flatten)
                r1 = r1 if isinstance(r1, tuple) else (r1, r1 * flatten)
                r = (r0[0] + (r1[0] - r0[0]) * t, r0[1] + (r1[1] - r0[1]) * t)
                other, own = None, 1.0
                if t < blend and k > 0:
                    other, own = bones[k - 1], 0.5 + 0.5 * t / blend
                elif t > 1 - blend and k < segs - 1:
                    other, own = bones[k + 1], 0.5 + 0.5 * (1 - t) / blend
                w = {bones[k]: own}
                if other is not None:
                    w[other] = w.get(other, 0.0) + 1 - own  # a chain may name a bone twice
                samples.append((c, r, w, (k + t) / segs))
        self._rings(mat, samples, ring, caps, bulge)

    def _rings(self, mat, samples, ring, caps, bulge):
        pos, nrm, uv, idx = self.mesh.part(mat)
        joints, weights = self.mesh.skin_part(mat)
        base = len(pos)
        up_hint = (0.0, 0.0, 1.0)
        for si, (c, r, w, s) in enumerate(samples):
            a = samples[max(si - 1, 0)][0]
            b = samples[min(si + 1, len(samples) - 1)][0]
            d = _norm(_sub(b, a))
            side = _cross(d, up_hint)
            if _len(side) < 1e-4:
                side = _cross(d, (1.0, 0.0, 0.0))
            side = _norm(side)
            front = _norm(_cross(side, d))
            ids = [self.index(n) for n in w] + [0] * (4 - len(w))
            wts = list(w.values()) + [0.0] * (4 - len(w))
            for j in range(ring + 1):
                ang = 2 * math.pi * j / ring
                ca, sa = math.cos(ang), math.sin(ang)
                extra = bulge(s, ang) if bulge else 0.0
                off = _add(_mul(side, ca * (r[0] + extra)), _mul(front, sa * (r[1] + extra)))
                pos.append(_add(c, off))
                nrm.append(_norm(_add(_mul(side, ca / max(r[0], 1e-3)), _mul(front, sa / max(r[1], 1e-3)))))
                uv.append((j / ring, s * 2.0))
                joints.append(ids)
                weights.append(wts)
        n = len(samples)
        for i in range(n - 1):
            for j in range(ring):
                a = base + i * (ring + 1) + j
                b = a + ring + 1
                # Seen from outside: (a, a+1, b) has its normal pointing out.
                idx += [a, b, a + 1, a + 1, b, b + 1]
        for end, flip in ((0, True), (n - 1, False)):
            if not caps[0 if end == 0 else 1]:
                continue
            c, _, w, s = samples[end]
            d = _norm(_sub(samples[min(end + 1, n - 1)][0], samples[max(end - 1, 0)][0]))
            centre = len(pos)
            pos.append(c)
            nrm.append(_mul(d, -1.0 if flip else 1.0))
            uv.append((0.5, s * 2.0))
            joints.append([self.index(k) for k in w] + [0] * (4 - len(w)))
            weights.append(list(w.values()) + [0.0] * (4 - len(w)))
            row = base + end * (ring + 1)
            for j in range(ring):
                if flip:
                    idx += [centre, row + j, row + j + 1]
                else:
                    idx += [centre, row + j + 1, row + j]

    def blob(self, mat, centre, radii, bone, rings=8, segments=12, pinch=None):
        """A deformed sphere bound to one bone; `pinch(v, angle)` scales rings (v from bottom 0 to top 1)."""
        pos, nrm, uv, idx = self.mesh.part(mat)
        joints, weights = self.mesh.skin_part(mat)
        base = len(pos)
        j = [self.index(bone), 0, 0, 0]
        for r in range(rings + 1):
            v = r / rings
            phi = math.pi * (v - 0.5)
            for s in range(segments + 1):
                th = 2 * math.pi * s / segments
                k = pinch(v, th) if pinch else 1.0
                x = math.cos(phi) * math.sin(th) * radii[0] * k
                y = math.sin(phi) * radii[1]
                z = math.cos(phi) * math.cos(th) * radii[2] * k
                pos.append((centre[0] + x, centre[1] + y, centre[2] + z))
                nrm.append(_norm((x / radii[0] ** 2, y / radii[1] ** 2, z / radii[2] ** 2)))
                uv.append((s / segments, v))
                joints.append(j)
                weights.append([1.0, 0, 0, 0])
        for r in range(rings):
            for s in range(segments):
                a = base + r * (segments + 1) + s
                b = a + segments + 1
                idx += [a, a + 1, b, a + 1, b + 1, b]


def build(joints, origin):
    """The skinned body for the skeleton `joints` (name -> Node) of the monster node `origin`."""
    b = Body(joints, origin)
    at = b.at

    # Torso: wide bony shoulders over a caved chest, a starved waist, ribs that show.
    def ribs(s, ang):
        front = max(0.0, math.sin(ang))
        return 0.012 * front * max(0.0, math.sin(s * 40)) if 0.35 < s < 0.7 else 0.0
    b.tube(SKIN, [at("Hips", (0, -0.06, 0)), at("Spine"), at("Spine", (0, 0.32, 0.01)), at("Neck", (0, -0.04, 0)),
                  at("Neck", (0, 0.14, 0.01))],
           [(0.11, 0.075), (0.075, 0.055), (0.1, 0.07), (0.125, 0.075), (0.035, 0.035)],
           ["Hips", "Spine", "Spine", "Neck"], ring=14, caps=(True, False), bulge=ribs)
    # A rag wound round the hips.
    b.tube(RAGS, [at("Hips", (0, -0.16, 0)), at("Hips", (0, 0.06, 0))], [(0.125, 0.09), (0.085, 0.065)],
           ["Hips"], ring=14, caps=(False, False))

    # Head: a long skull, sunken cheeks, a jaw that hangs open.
    def skull(v, th):
        cheek = 0.82 if 0.25 < v < 0.55 and math.cos(th) > 0.2 else 1.0
        return cheek * (0.75 + 0.25 * math.sin(math.pi * min(1.0, v * 1.3)))
    head = at("Monster")
    b.blob(SKIN, _add(head, (0, 0.04, 0)), (0.1, 0.17, 0.12), "Monster", rings=10, segments=14, pinch=skull)
    b.blob(SKIN, _add(head, (0, -0.12, 0.05)), (0.065, 0.05, 0.06), "Monster", rings=6, segments=10)
    for sx in (-1, 1):
        b.blob(SOCKET, _add(head, (sx * 0.042, 0.05, 0.095)), (0.026, 0.02, 0.02), "Monster", rings=5, segments=8)
    b.blob(SOCKET, _add(head, (0, -0.07, 0.095)), (0.04, 0.03, 0.02), "Monster", rings=5, segments=8)
    for k in range(5):
        b.blob(TEETH, _add(head, (-0.028 + k * 0.014, -0.055, 0.105)), (0.005, 0.012, 0.004), "Monster", 3, 5)

    for side in ("L", "R"):
        sx = -1 if side == "L" else 1
        sh, fa, hd = "Shoulder " + side, "Forearm " + side, "Hand " + side
        # Arms: thin, knobbly at the elbow, hanging long.
        b.tube(SKIN, [at("Spine", (sx * 0.08, 0.54, 0)), at(sh), at(fa), at(hd), at(hd, (0, -0.07, 0))],
               [0.045, 0.04, 0.03, 0.022, 0.026], ["Spine", sh, fa, hd], ring=9, caps=(False, True), flatten=0.9)
        # Long fingers, bent a little.
        for f in range(4):
            x = (f - 1.5) * 0.018
            root = at(hd, (x, -0.08, 0.005))
            b.tube(SKIN, [root, _add(root, (x * 0.3, -0.1, 0.02)), _add(root, (x * 0.5, -0.2, 0.05))],
                   [0.008, 0.007, 0.004], [hd, hd], ring=5, caps=(False, True))
        th, sn, ft = "Thigh " + side, "Shin " + side, "Foot " + side
        # Legs: bone-thin shins, knees like knots, long feet.
        b.tube(SKIN, [at(th, (0, 0.04, 0)), at(sn), at(ft), at(ft, (0, -0.02, 0))],
               [0.06, 0.04, 0.028, 0.03], [th, sn, ft], ring=10, caps=(False, False))
        b.tube(SKIN, [at(ft, (0, -0.02, -0.05)), at(ft, (0, -0.03, 0.1)), at(ft, (0, -0.04, 0.2))],
               [(0.04, 0.03), (0.045, 0.025), (0.03, 0.015)], [ft, ft], ring=8, caps=(True, True))
    return b.mesh
