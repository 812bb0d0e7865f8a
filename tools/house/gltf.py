"""A small glTF 2.0 writer: nodes with extras, meshes with materials, keyframed animations.

Everything given to it is in engine coordinates (left-handed, +z forward). The file is mirrored
along z on the way out, so it opens the right way round in any glTF viewer; the engine's loader
mirrors it back. Values inside extras are engine values and are written as they are.
"""

import json
import math
import os
import struct


def mirror_vec(v):
    return [v[0], v[1], -v[2]]


def mirror_quat(q):
    return [-q[0], -q[1], q[2], q[3]]


def quat_euler(ex, ey, ez):
    """Engine Euler angles in degrees (z, then x, then y) to a quaternion [x, y, z, w]."""
    def axis(deg, a):
        h = math.radians(deg) * 0.5
        s = math.sin(h)
        return [a[0] * s, a[1] * s, a[2] * s, math.cos(h)]
    return quat_mul(quat_mul(axis(ey, (0, 1, 0)), axis(ex, (1, 0, 0))), axis(ez, (0, 0, 1)))


def quat_mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return [aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw,
            aw * bw - ax * bx - ay * by - az * bz]


def quat_rotate(q, v):
    x, y, z, w = q
    u = (x, y, z)
    t = cross(u, v)
    t = (2 * t[0], 2 * t[1], 2 * t[2])
    c = cross(u, t)
    return (v[0] + w * t[0] + c[0], v[1] + w * t[1] + c[1], v[2] + w * t[2] + c[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def r6(x):
    """Rounds for the file: six decimals are finer than any placement here needs."""
    v = round(float(x), 6)
    return 0.0 if v == 0 else v


class Node:
    def __init__(self, name, pos=(0, 0, 0), rot=None, euler=None, scale=None, tag=None, layer=None,
                 active=True, components=None, mesh=None):
        self.name = name
        self.pos = tuple(pos)
        if euler is not None:
            rot = quat_euler(*euler)
        self.rot = rot  # quaternion [x, y, z, w] or None
        self.scale = scale
        self.tag = tag
        self.layer = layer
        self.active = active
        self.components = list(components or [])
        self.mesh = mesh  # a Mesh or None
        self.children = []
        self.parent = None

    def add(self, child):
        child.parent = self
        self.children.append(child)
        return child

    def path(self):
        parts = []
        n = self
        while n is not None:
            parts.append(n.name)
            n = n.parent
        return "/" + "/".join(reversed(parts))

    # World pose (no scale on nodes that have children here).
    def world_rot(self):
        q = self.rot or [0, 0, 0, 1]
        return quat_mul(self.parent.world_rot(), q) if self.parent else q

    def world_pos(self):
        if not self.parent:
            return self.pos
        p = self.parent.world_pos()
        r = quat_rotate(self.parent.world_rot(), self.pos)
        return (p[0] + r[0], p[1] + r[1], p[2] + r[2])


class Material:
    def __init__(self, name, color=(1, 1, 1, 1), texture=None, roughness=0.9, metallic=0.0, emissive=None):
        self.name = name
        self.color = color
        self.texture = texture  # texture asset name, e.g. "textures/wood"
        self.roughness = roughness
        self.metallic = metallic
        self.emissive = emissive


class Mesh:
    """Triangle lists by material. Positions in the node's local space, triangles counter-clockwise
    seen from the front in engine coordinates before mirroring (the writer keeps them front-facing)."""

    def __init__(self, name):
        self.name = name
        self.parts = {}  # material -> (positions, normals, uvs, indices)

    def part(self, material):
        if material not in self.parts:
            self.parts[material] = ([], [], [], [])
        return self.parts[material]

    def empty(self):
        return not any(p[3] for p in self.parts.values())

    def bounds(self):
        lo = [math.inf] * 3
        hi = [-math.inf] * 3
        for pos, _, _, _ in self.parts.values():
            for p in pos:
                for i in range(3):
                    lo[i] = min(lo[i], p[i])
                    hi[i] = max(hi[i], p[i])
        return lo, hi


class SkinnedMesh(Mesh):
    """A mesh bound to joints: per vertex up to four joint indices (into `joints`, a list of Nodes)
    and their weights. The vertices are in the space of the node the mesh is put on, at the pose
    the joints have when the scene is written (the bind pose)."""

    def __init__(self, name, joints):
        super().__init__(name)
        self.joints = joints
        self.skin = {}  # material -> (joint indices, weights), one entry per position

    def skin_part(self, material):
        self.part(material)
        if material not in self.skin:
            self.skin[material] = ([], [])
        return self.skin[material]


def mat_rt(pos, q):
    """Column-major 4x4 of a rotation (quaternion) then translation."""
    x, y, z, w = q
    r = [1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w),
         2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
         2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)]
    return [r[0], r[1], r[2], 0, r[3], r[4], r[5], 0, r[6], r[7], r[8], 0, pos[0], pos[1], pos[2], 1]


def mat_mul(a, b):
    return [sum(a[k * 4 + r] * b[c * 4 + k] for k in range(4)) for c in range(4) for r in range(4)]


def mat_inv_rigid(m):
    """Inverse of a rotation-and-translation matrix."""
    rt = [m[0], m[4], m[8], 0, m[1], m[5], m[9], 0, m[2], m[6], m[10], 0, 0, 0, 0, 1]
    t = (m[12], m[13], m[14])
    for r in range(3):
        rt[12 + r] = -(rt[r] * t[0] + rt[4 + r] * t[1] + rt[8 + r] * t[2])
    return rt


def mirror_mat(m):
    """The same transform in the file's mirrored space: S m S with S = diag(1, 1, -1, 1)."""
    s = [1, 1, -1, 1]
    return [m[c * 4 + r] * s[r] * s[c] for c in range(4) for r in range(4)]


class Animation:
    def __init__(self, name):
        self.name = name
        self.channels = []  # (node, "rotation"|"translation", times, values)

    def rotate(self, node, times, eulers):
        self.channels.append((node, "rotation", times, [quat_euler(*e) for e in eulers]))

    def translate(self, node, times, positions):
        self.channels.append((node, "translation", times, positions))


class Writer:
    def __init__(self):
        self.bin = bytearray()
        self.doc = {"asset": {"version": "2.0", "generator": "tools/house"},
                    "scene": 0, "scenes": [{"nodes": []}], "nodes": [], "meshes": [],
                    "materials": [], "accessors": [], "bufferViews": [], "buffers": []}
        self.materials = {}
        self.textures = {}
        self.meshes = {}
        self.node_index = {}
        self.skinned = []  # (node, file index) of nodes with a skinned mesh

    def _view(self, data, target=None):
        while len(self.bin) % 4:
            self.bin.append(0)
        view = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if target:
            view["target"] = target
        self.bin.extend(data)
        self.doc["bufferViews"].append(view)
        return len(self.doc["bufferViews"]) - 1

    def _accessor(self, values, kind, target=None, minmax=False):
        comps = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}[kind]
        flat = [float(c) for v in values for c in (v if comps > 1 else (v,))]
        data = struct.pack("<%df" % len(flat), *flat)
        acc = {"bufferView": self._view(data, target), "componentType": 5126,
               "count": len(values), "type": kind}
        if minmax:
            acc["min"] = [min(v[i] for v in values) for i in range(comps)] if comps > 1 else [min(values)]
            acc["max"] = [max(v[i] for v in values) for i in range(comps)] if comps > 1 else [max(values)]
        self.doc["accessors"].append(acc)
        return len(self.doc["accessors"]) - 1

    def _indices(self, idx):
        big = max(idx) > 65535
        data = struct.pack("<%d%s" % (len(idx), "I" if big else "H"), *idx)
        acc = {"bufferView": self._view(data, 34963), "componentType": 5125 if big else 5123,
               "count": len(idx), "type": "SCALAR"}
        self.doc["accessors"].append(acc)
        return len(self.doc["accessors"]) - 1

    def _joint_indices(self, joints):
        flat = [j for js in joints for j in js]
        data = struct.pack("<%dH" % len(flat), *flat)
        acc = {"bufferView": self._view(data, 34962), "componentType": 5123, "count": len(joints), "type": "VEC4"}
        self.doc["accessors"].append(acc)
        return len(self.doc["accessors"]) - 1

    def _skins(self):
        """Skins for the skinned meshes, once every joint has its node index."""
        for node, index in self.skinned:
            mesh_world = mat_rt(node.world_pos(), node.world_rot())
            ibms = []
            for j in node.mesh.joints:
                ibm = mat_mul(mat_inv_rigid(mat_rt(j.world_pos(), j.world_rot())), mesh_world)
                ibms.append([r6(c) for c in mirror_mat(ibm)])
            flat = [float(c) for m in ibms for c in m]
            view = self._view(struct.pack("<%df" % len(flat), *flat))
            self.doc["accessors"].append({"bufferView": view, "componentType": 5126, "count": len(ibms),
                                          "type": "MAT4"})
            skin = {"name": node.mesh.name, "joints": [self.node_index[id(j)] for j in node.mesh.joints],
                    "inverseBindMatrices": len(self.doc["accessors"]) - 1}
            self.doc.setdefault("skins", []).append(skin)
            self.doc["nodes"][index]["skin"] = len(self.doc["skins"]) - 1
        self.skinned = []

    def _material(self, m):
        if m.name in self.materials:
            return self.materials[m.name]
        pbr = {"baseColorFactor": [r6(c) for c in m.color], "roughnessFactor": m.roughness,
               "metallicFactor": m.metallic}
        if m.texture:
            if m.texture not in self.textures:
                self.doc.setdefault("images", []).append({"uri": "../" + m.texture + ".png"})
                self.doc.setdefault("samplers", [{"magFilter": 9729, "minFilter": 9987,
                                                  "wrapS": 10497, "wrapT": 10497}])
                self.doc.setdefault("textures", []).append({"source": len(self.doc["images"]) - 1,
                                                            "sampler": 0})
                self.textures[m.texture] = len(self.doc["textures"]) - 1
            pbr["baseColorTexture"] = {"index": self.textures[m.texture]}
        mat = {"name": m.name, "pbrMetallicRoughness": pbr}
        if m.emissive:
            mat["emissiveFactor"] = [r6(c) for c in m.emissive]
        if len(m.color) == 4 and m.color[3] < 1:
            mat["alphaMode"] = "BLEND"
        self.doc["materials"].append(mat)
        self.materials[m.name] = len(self.doc["materials"]) - 1
        return self.materials[m.name]

    def _mesh(self, mesh):
        if id(mesh) in self.meshes:
            return self.meshes[id(mesh)]
        prims = []
        for mat, (pos, nrm, uv, idx) in mesh.parts.items():
            if not idx:
                continue
            mpos = [[r6(c) for c in mirror_vec(p)] for p in pos]
            mnrm = [[r6(c) for c in mirror_vec(n)] for n in nrm]
            # Mirroring turns the winding; swap two corners of each triangle to keep faces in front.
            widx = []
            for i in range(0, len(idx), 3):
                widx += [idx[i], idx[i + 2], idx[i + 1]]
            attrs = {"POSITION": self._accessor(mpos, "VEC3", 34962, minmax=True),
                     "NORMAL": self._accessor(mnrm, "VEC3", 34962),
                     "TEXCOORD_0": self._accessor([[r6(a), r6(b)] for a, b in uv], "VEC2", 34962)}
            if isinstance(mesh, SkinnedMesh):
                joints, weights = mesh.skin[mat]
                attrs["JOINTS_0"] = self._joint_indices(joints)
                attrs["WEIGHTS_0"] = self._accessor([[r6(w) for w in ws] for ws in weights], "VEC4", 34962)
            prims.append({"attributes": attrs, "indices": self._indices(widx), "material": self._material(mat)})
        self.doc["meshes"].append({"name": mesh.name, "primitives": prims})
        self.meshes[id(mesh)] = len(self.doc["meshes"]) - 1
        return self.meshes[id(mesh)]

    def add_root(self, node):
        self.doc["scenes"][0]["nodes"].append(self._node(node))

    def _node(self, node):
        d = {"name": node.name}
        if any(abs(c) > 1e-9 for c in node.pos):
            d["translation"] = [r6(c) for c in mirror_vec(node.pos)]
        if node.rot is not None and abs(node.rot[3] - 1) > 1e-9:
            d["rotation"] = [r6(c) for c in mirror_quat(node.rot)]
        if node.scale is not None:
            d["scale"] = [r6(c) for c in node.scale]
        extras = {}
        if node.tag:
            extras["tag"] = node.tag
        if node.layer:
            extras["layer"] = node.layer
        if not node.active:
            extras["active"] = False
        if node.components:
            extras["components"] = node.components
        if extras:
            d["extras"] = extras
        if node.mesh is not None and not node.mesh.empty():
            d["mesh"] = self._mesh(node.mesh)
        index = len(self.doc["nodes"])
        self.doc["nodes"].append(d)
        if isinstance(node.mesh, SkinnedMesh):
            self.skinned.append((node, index))
        self.node_index[id(node)] = index
        kids = [self._node(c) for c in node.children]
        if kids:
            d["children"] = kids
        return index

    def add_animation(self, anim):
        a = {"name": anim.name, "channels": [], "samplers": []}
        for node, path, times, values in anim.channels:
            inp = self._accessor(times, "SCALAR", minmax=True)
            if path == "rotation":
                out = self._accessor([[r6(c) for c in mirror_quat(q)] for q in values], "VEC4")
            else:
                out = self._accessor([[r6(c) for c in mirror_vec(v)] for v in values], "VEC3")
            a["samplers"].append({"input": inp, "output": out, "interpolation": "LINEAR"})
            a["channels"].append({"sampler": len(a["samplers"]) - 1,
                                  "target": {"node": self.node_index[id(node)], "path": path}})
        self.doc.setdefault("animations", []).append(a)

    def save(self, path):
        self._skins()
        base = os.path.splitext(os.path.basename(path))[0]
        while len(self.bin) % 4:
            self.bin.append(0)
        self.doc["buffers"] = [{"uri": base + ".bin", "byteLength": len(self.bin)}]
        for key in ("meshes", "materials", "accessors", "bufferViews"):
            if not self.doc[key]:
                del self.doc[key]
        if not self.bin:
            del self.doc["buffers"]
        else:
            with open(os.path.join(os.path.dirname(path), base + ".bin"), "wb") as f:
                f.write(self.bin)
        with open(path, "w") as f:
            json.dump(self.doc, f, indent=1, separators=(",", ": "))
            f.write("\n")
