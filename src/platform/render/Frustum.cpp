/*
 * Turns a view-projection matrix into six inward-facing planes and tests world boxes against them.
 * The cheap plane test runs first, and the rooms are asked only about boxes that pass it. A box
 * counts as outside once a single plane rejects it.
 */
#include "platform/render/Frustum.h"

#include <cmath>

#include "platform/render/GlProgram.h"
#include "platform/render/RoomCulling.h"

namespace nyx {

Frustum::Frustum(const Mat4& vp) {
    auto row = [&](int r, int c) { return vp.m[c * 4 + r]; };
    for (int i = 0; i < 6; ++i) {
        int axis = i / 2;
        float sign = (i % 2) ? -1.0f : 1.0f;
        // Each plane is the matrix's w row plus or minus an axis row: i = 0 gives w + x >= 0, i =
        // 1 gives w - x >= 0.
        for (int c = 0; c < 4; ++c)
            planes_[i][c] = row(3, c) + sign * row(axis, c);
        float len = std::sqrt(planes_[i][0] * planes_[i][0] + planes_[i][1] * planes_[i][1] +
                              planes_[i][2] * planes_[i][2]);
        if (len > 0)
            for (float& v : planes_[i])
                v /= len;
    }
}

bool Frustum::Sees(const Bounds& b) const {
    return SeesPlanes(b) && (!rooms || rooms->Sees(b));
}

bool Frustum::Sees(const Bounds& b, RoomAnswer& kept) const {
    if (!SeesPlanes(b)) return false;
    if (!rooms) return true;
    // The answer is keyed by view number alone, so one RoomAnswer must serve one unchanged box.
    if (kept.view != rooms->view()) kept = {rooms->view(), rooms->Sees(b)};
    return kept.seen;
}

bool Frustum::SeesPlanes(const Bounds& b) const {
    Vector3 bmin = b.min(), bmax = b.max();
    for (int i = 0; i < 6; ++i) {
        // This is the corner farthest along the plane's normal; if it lies outside, so does the
        // whole box.
        Vector3 p{planes_[i][0] >= 0 ? bmax.x : bmin.x, planes_[i][1] >= 0 ? bmax.y : bmin.y,
                  planes_[i][2] >= 0 ? bmax.z : bmin.z};
        if (planes_[i][0] * p.x + planes_[i][1] * p.y + planes_[i][2] * p.z + planes_[i][3] < 0) return false;
    }
    return true;
}

Bounds TransformBounds(const Bounds& b, const Mat4& m) {
    Bounds out;
    Vector3 bmin = b.min(), bmax = b.max();
    bool first = true;
    for (int i = 0; i < 8; ++i) {
        Vector3 c{(i & 1) ? bmax.x : bmin.x, (i & 2) ? bmax.y : bmin.y, (i & 4) ? bmax.z : bmin.z};
        Vector3 w = m.TransformPoint(c);
        if (first) {
            // The first corner seeds the box, keeping the default bounds out of the result.
            out = Bounds(w, Vector3{});
            first = false;
        } else {
            out.Encapsulate(w);
        }
    }
    return out;
}

}  // namespace nyx
