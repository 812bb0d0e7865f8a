#include "platform/physics/ShapeDistance.h"

#include <algorithm>
#include <cmath>

namespace nyx {

namespace {

btVector3 ClampToBox(const btVector3& p, const btVector3& h) {
    return {std::clamp(p.x(), -h.x(), h.x()), std::clamp(p.y(), -h.y(), h.y()),
            std::clamp(p.z(), -h.z(), h.z())};
}

/// Closest points between a segment and a box centred at the origin (box axes). The squared
/// distance along the segment is a quadratic between the places where the segment crosses a face
/// plane; each piece's minimum is found in closed form.
btScalar SegmentBoxLocal(const btVector3& a, const btVector3& b, const btVector3& h, btVector3& seg,
                         btVector3& boxPt) {
    btVector3 d = b - a;
    auto at = [&](btScalar t, btVector3& p, btVector3& q) {
        p = a + d * t;
        q = ClampToBox(p, h);
        return (p - q).length2();
    };
    btScalar cuts[8];
    int n = 0;
    cuts[n++] = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) continue;
        for (btScalar side : {-h[i], h[i]}) {
            btScalar t = (side - a[i]) / d[i];
            if (t > 0 && t < 1) cuts[n++] = t;
        }
    }
    cuts[n++] = 1;
    for (int i = 1; i < n; ++i)  // a handful of values: insertion sort
        for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j)
            std::swap(cuts[j], cuts[j - 1]);
    btScalar best = at(0, seg, boxPt);
    btVector3 p, q;
    for (int k = 0; k + 1 < n; ++k) {
        btScalar lo = cuts[k], hi = cuts[k + 1];
        if (hi - lo < 1e-9f) continue;
        // Which faces the middle of this piece lies beyond fixes the quadratic.
        btVector3 mid = a + d * ((lo + hi) * 0.5f);
        btScalar A = 0, B = 0;
        for (int i = 0; i < 3; ++i) {
            btScalar s = mid[i] > h[i] ? h[i] : (mid[i] < -h[i] ? -h[i] : mid[i]);
            if (s == mid[i]) continue;  // inside the slab on this axis
            A += d[i] * d[i];
            B += 2 * d[i] * (a[i] - s);
        }
        btScalar t = A > 1e-12f ? std::clamp(-B / (2 * A), lo, hi) : lo;
        for (btScalar c : {t, hi}) {
            btScalar f = at(c, p, q);
            if (f < best) {
                best = f;
                seg = p;
                boxPt = q;
            }
        }
    }
    return std::sqrt(best);
}

}  // namespace

bool AsRound(const btCollisionShape* shape, const btTransform& t, RoundShape& out) {
    switch (shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            out.a = out.b = t.getOrigin();
            out.radius = static_cast<const btSphereShape*>(shape)->getRadius();
            return true;
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCapsuleShape*>(shape);
            btVector3 axis = t.getBasis().getColumn(c->getUpAxis()) * c->getHalfHeight();
            out.a = t.getOrigin() - axis;
            out.b = t.getOrigin() + axis;
            out.radius = c->getRadius();
            return true;
        }
        default:
            return false;
    }
}

bool AsBox(const btCollisionShape* shape, const btTransform& t, BoxShape& out) {
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    out.transform = t;
    out.half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    return true;
}

btScalar BoxBoxSeparation(const BoxShape& a, const BoxShape& b, btVector3& normal, btVector3& point) {
    const btMatrix3x3& ra = a.transform.getBasis();
    const btMatrix3x3& rb = b.transform.getBasis();
    btVector3 ax[3] = {ra.getColumn(0), ra.getColumn(1), ra.getColumn(2)};
    btVector3 bx[3] = {rb.getColumn(0), rb.getColumn(1), rb.getColumn(2)};
    btVector3 t = b.transform.getOrigin() - a.transform.getOrigin();
    btScalar best = -BT_LARGE_FLOAT;
    btVector3 bestAxis(0, 1, 0);
    auto consider = [&](btVector3 l) {
        btScalar len2 = l.length2();
        if (len2 < btScalar(1e-10)) return;  // parallel edges: their face axes decide
        l /= btSqrt(len2);
        btScalar ea = 0, eb = 0;
        for (int i = 0; i < 3; ++i) {
            ea += a.half[i] * btFabs(ax[i].dot(l));
            eb += b.half[i] * btFabs(bx[i].dot(l));
        }
        btScalar d = t.dot(l);
        btScalar sep = btFabs(d) - ea - eb;
        if (sep > best) {
            best = sep;
            bestAxis = d > 0 ? -l : l;  // from b towards a
        }
    };
    for (int i = 0; i < 3; ++i) {
        consider(ax[i]);
        consider(bx[i]);
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            consider(ax[i].cross(bx[j]));
    normal = bestAxis;
    // Rough point: the centre of b pushed to its surface along the normal, towards a.
    btScalar eb = 0;
    for (int i = 0; i < 3; ++i)
        eb += b.half[i] * btFabs(bx[i].dot(bestAxis));
    point = b.transform.getOrigin() + bestAxis * eb;
    return best;
}

bool AabbInsideBox(const btVector3& mn, const btVector3& mx, const BoxShape& box, btScalar& depth,
                   btVector3& normal) {
    const btMatrix3x3& r = box.transform.getBasis();
    btVector3 c = (mn + mx) * 0.5f, e = (mx - mn) * 0.5f;
    btVector3 local = box.transform.invXform(c);
    btScalar least = BT_LARGE_FLOAT;
    int axis = 0;
    for (int i = 0; i < 3; ++i) {
        btVector3 a = r.getColumn(i);
        btScalar reach = std::fabs(a.x()) * e.x() + std::fabs(a.y()) * e.y() + std::fabs(a.z()) * e.z();
        btScalar room = box.half[i] - std::fabs(local[i]);
        if (room < reach) return false;
        if (room + reach < least) {
            least = room + reach;
            axis = i;
        }
    }
    depth = least;
    normal = r.getColumn(axis) * (local[axis] < 0 ? btScalar(-1) : btScalar(1));
    return true;
}

ShapeGap RoundBoxGap(const RoundShape& r, const BoxShape& box, btScalar farEnough) {
    btVector3 a = box.transform.invXform(r.a), b = box.transform.invXform(r.b);
    {
        // The gap between the segment's bounding box and the box is never more than the true gap.
        btScalar sep2 = 0;
        btVector3 q;
        for (int i = 0; i < 3; ++i) {
            btScalar lo = std::min(a[i], b[i]), hi = std::max(a[i], b[i]);
            btScalar s = std::max({btScalar(0), lo - box.half[i], -box.half[i] - hi});
            sep2 += s * s;
            q[i] = std::clamp((lo + hi) * 0.5f, -box.half[i], box.half[i]);
        }
        btScalar lower = std::sqrt(sep2) - r.radius;
        if (lower > farEnough) {
            btVector3 m = (a + b) * 0.5f;
            ShapeGap g;
            g.deep = false;
            g.distance = lower;
            g.normal = box.transform.getBasis() * (m - q).normalized();
            g.point = box.transform(q);
            return g;
        }
    }
    btVector3 seg, boxPt;
    btScalar d = SegmentBoxLocal(a, b, box.half, seg, boxPt);
    ShapeGap g;
    g.deep = d < 1e-6f;
    btVector3 n;
    if (!g.deep) {
        n = (seg - boxPt) / d;
        g.distance = d - r.radius;
    } else {
        // Inside: out through the face nearest to a segment point inside the box.
        btVector3 m = seg;
        int axis = 0;
        btScalar best = box.half.x() - std::fabs(m.x());
        for (int i = 1; i < 3; ++i)
            if (box.half[i] - std::fabs(m[i]) < best) {
                best = box.half[i] - std::fabs(m[i]);
                axis = i;
            }
        n = btVector3(0, 0, 0);
        n[axis] = m[axis] >= 0 ? 1 : -1;
        g.distance = -(best + r.radius);
    }
    g.normal = box.transform.getBasis() * n;
    g.point = box.transform(boxPt);
    return g;
}

bool SweepRoundBox(const RoundShape& r, const btVector3& motion, const BoxShape& box, btScalar& fraction,
                   btVector3& normal, btVector3& point, bool& ok) {
    // Conservative advancement: a translation cannot close a gap faster than it moves, so moving
    // by the gap never passes through.
    constexpr btScalar kTouch = 1e-4f;  // units
    ok = true;
    btScalar len = motion.length();
    if (len < 1e-9f) return false;
    // With an exact gap, the plane through the box's nearest point across the normal separates
    // the shapes; the round shape cannot reach the box before it reaches that plane, which it
    // approaches only as fast as the motion runs against the normal (not at all when gliding
    // along it). So the step is gap / approach speed, far longer than gap / speed when grazing.
    btScalar farEnough = std::max(len * 0.25f, btScalar(0.02f));
    btScalar t = 0;
    for (int i = 0; i < 24; ++i) {
        RoundShape at{r.a + motion * t, r.b + motion * t, r.radius};
        ShapeGap g = RoundBoxGap(at, box, farEnough);
        if (g.deep) {
            ok = false;  // starts inside: the general query decides
            return false;
        }
        btScalar approach = -g.normal.dot(motion);
        if (g.distance <= kTouch) {
            if (approach <= 0) return false;  // touching, moving along or away
            fraction = t;
            normal = g.normal;
            point = g.point;
            return true;
        }
        if (g.distance <= farEnough) {  // exact gap and normal
            if (approach <= 0) return false;
            t += g.distance / approach;
        } else {
            t += g.distance / len;
        }
        if (t >= 1) return false;
    }
    ok = false;  // creeping along a surface: too slow this way
    return false;
}

}  // namespace nyx
