"""Mesh primitives: boxes, cylinders and slanted boards, with texture coordinates in metres."""

import math

from gltf import Mesh, quat_euler, quat_rotate


def stretches_minus(stretches, cut):
    """The parts of the (start, end) stretches along a line that lie outside `cut`."""
    out = []
    for s0, s1 in stretches:
        if cut[1] <= s0 or cut[0] >= s1:
            out.append((s0, s1))
            continue
        if cut[0] > s0:
            out.append((s0, cut[0]))
        if cut[1] < s1:
            out.append((cut[1], s1))
    return out


def _rot(rot, v):
    return quat_rotate(rot, v) if rot is not None else v


def box(mesh, mat, center, size, euler=None, uv_scale=1.0, faces="all", uv_offset=(0.0, 0.0)):
    """A box of `size` (w, h, d) at `center` in the mesh's space, optionally turned by Euler angles.
    faces: "all" or a set of "+x -x +y -y +z -z" to keep. Texture coordinates run in metres times
    `uv_scale` (one number, or one for u and one for v) from `uv_offset` at each face's corner."""
    pos, nrm, uv, idx = mesh.part(mat)
    su_, sv_ = uv_scale if isinstance(uv_scale, tuple) else (uv_scale, uv_scale)
    rot = quat_euler(*euler) if euler else None
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    # Each face: normal, two in-plane axes (u, v) with their half lengths.
    faces_ = [("+x", (1, 0, 0), (0, 0, -1), hz, (0, 1, 0), hy, hx),
            ("-x", (-1, 0, 0), (0, 0, 1), hz, (0, 1, 0), hy, hx),
            ("+y", (0, 1, 0), (1, 0, 0), hx, (0, 0, -1), hz, hy),
            ("-y", (0, -1, 0), (1, 0, 0), hx, (0, 0, 1), hz, hy),
            ("+z", (0, 0, 1), (1, 0, 0), hx, (0, 1, 0), hy, hz),
            ("-z", (0, 0, -1), (-1, 0, 0), hx, (0, 1, 0), hy, hz)]
    for name, n, u, hu, v, hv, hn in faces_:
        if faces != "all" and name not in faces:
            continue
        base = len(pos)
        for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            local = (n[0] * hn + u[0] * hu * su + v[0] * hv * sv,
                     n[1] * hn + u[1] * hu * su + v[1] * hv * sv,
                     n[2] * hn + u[2] * hu * su + v[2] * hv * sv)
            p = _rot(rot, local)
            pos.append((center[0] + p[0], center[1] + p[1], center[2] + p[2]))
            nrm.append(_rot(rot, n))
            uv.append(((su * hu + hu) * su_ + uv_offset[0], (sv * hv + hv) * sv_ + uv_offset[1]))
        # Corners run counter-clockwise in (u, v) with u x v = n: cross(b - a, c - a) points out.
        idx += [base, base + 1, base + 2, base, base + 2, base + 3]
    return mesh


def cylinder(mesh, mat, center, radius, height, segments=12, axis="y", caps=True):
    """A cylinder standing on `center` (its base centre) along y, or lying along x or z."""
    pos, nrm, uv, idx = mesh.part(mat)

    def place(x, y, z):
        if axis == "y":
            return (center[0] + x, center[1] + y, center[2] + z)
        if axis == "x":
            return (center[0] + y, center[1] + x, center[2] + z)
        return (center[0] + x, center[1] + z, center[2] + y)

    def direction(x, y, z):
        if axis == "y":
            return (x, y, z)
        if axis == "x":
            return (y, x, z)
        return (x, z, y)

    flip = axis != "y"  # swapping two axes mirrors; turn the winding back
    base = len(pos)
    for i in range(segments + 1):
        a = 2 * math.pi * i / segments
        c, s = math.cos(a), math.sin(a)
        for h in (0, height):
            pos.append(place(c * radius, h, s * radius))
            nrm.append(direction(c, 0, s))
            uv.append((i / segments * 2 * math.pi * radius, h))
    for i in range(segments):
        a, b, c2, d = base + 2 * i, base + 2 * i + 1, base + 2 * i + 2, base + 2 * i + 3
        tri = [a, b, c2, b, d, c2]
        if flip:
            tri = [a, c2, b, b, c2, d]
        idx += tri
    if caps:
        for h, ny in ((height, 1), (0, -1)):
            centre = len(pos)
            pos.append(place(0, h, 0))
            nrm.append(direction(0, ny, 0))
            uv.append((0.5, 0.5))
            for i in range(segments + 1):
                a = 2 * math.pi * i / segments
                pos.append(place(math.cos(a) * radius, h, math.sin(a) * radius))
                nrm.append(direction(0, ny, 0))
                uv.append((0.5 + math.cos(a) * radius, 0.5 + math.sin(a) * radius))
            for i in range(segments):
                t = [centre, centre + 1 + i, centre + 2 + i]
                if (ny > 0) != flip:
                    t = [centre, centre + 2 + i, centre + 1 + i]
                idx += t
    return mesh


def quad(mesh, mat, center, u_axis, v_axis, size, uv_rect=(0, 0, 1, 1), normal=None):
    """One rectangle spanned by the unit axes u_axis and v_axis, `size` (along u, along v) metres,
    its corners given the texture rectangle (u0, v0, u1, v1) from the corner at -u -v. It faces
    u_axis x v_axis unless `normal` says otherwise."""
    pos, nrm, uv, idx = mesh.part(mat)
    cross = (u_axis[1] * v_axis[2] - u_axis[2] * v_axis[1], u_axis[2] * v_axis[0] - u_axis[0] * v_axis[2],
             u_axis[0] * v_axis[1] - u_axis[1] * v_axis[0])
    n = normal or cross
    # The corners wind counter-clockwise seen from the side it faces (a surface drawn from both
    # sides is lit from the side it is seen from).
    facing = sum(a * b for a, b in zip(cross, n)) >= 0
    base = len(pos)
    u0, v0, u1, v1 = uv_rect
    for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
        pos.append(tuple(center[i] + u_axis[i] * su * size[0] / 2 + v_axis[i] * sv * size[1] / 2 for i in range(3)))
        nrm.append(n)
        uv.append((u0 if su < 0 else u1, v0 if sv < 0 else v1))
    idx += [base, base + 1, base + 2, base, base + 2, base + 3] if facing else \
        [base, base + 2, base + 1, base, base + 3, base + 2]
    return mesh


def sphere(mesh, mat, center, radius, rings=6, segments=10, squash=(1, 1, 1)):
    pos, nrm, uv, idx = mesh.part(mat)
    base = len(pos)
    for r in range(rings + 1):
        phi = math.pi * r / rings
        for s in range(segments + 1):
            th = 2 * math.pi * s / segments
            n = (math.sin(phi) * math.cos(th), math.cos(phi), math.sin(phi) * math.sin(th))
            pos.append((center[0] + n[0] * radius * squash[0], center[1] + n[1] * radius * squash[1],
                        center[2] + n[2] * radius * squash[2]))
            nrm.append(n)
            uv.append((s / segments, r / rings))
    for r in range(rings):
        for s in range(segments):
            a = base + r * (segments + 1) + s
            b = a + segments + 1
            idx += [a, a + 1, b, a + 1, b + 1, b]
    return mesh


def new(name):
    return Mesh(name)
