#pragma once
// Exact distances and sweeps between round shapes (spheres, capsules) and boxes, the pairs a
// house is made of; cheaper than the general convex queries. Physics sources only.
#include <btBulletCollisionCommon.h>

namespace nyx {

/// A sphere or capsule as a segment with a radius (a == b for a sphere).
struct RoundShape {
    btVector3 a, b;
    btScalar radius;
};
struct BoxShape {
    btTransform transform;  // centre and axes
    btVector3 half;
};

/// True when `shape` placed at `t` is a sphere or capsule; fills `out`.
bool AsRound(const btCollisionShape* shape, const btTransform& t, RoundShape& out);
/// True when `shape` is a box; fills `out`.
bool AsBox(const btCollisionShape* shape, const btTransform& t, BoxShape& out);

struct ShapeGap {
    btScalar distance;  // surface to surface; negative when overlapping
    btVector3 normal;   // unit, from the box towards the round shape
    btVector3 point;    // on the box surface
    bool deep;          // the segment reaches inside the box: distance and normal are rough
};
/// The gap between the shapes. When a quick lower bound already exceeds `farEnough`, that bound
/// is returned instead (never more than the true gap; normal and point then rough).
ShapeGap RoundBoxGap(const RoundShape& r, const BoxShape& box, btScalar farEnough = BT_LARGE_FLOAT);

/// Separation of two boxes along the best of their 15 separating axes: never more than the true
/// gap when positive; when negative the boxes overlap and it is minus the exact depth, with
/// `normal` (unit, from `b` towards `a`) the way out. `point` is a rough contact point on `b`.
btScalar BoxBoxSeparation(const BoxShape& a, const BoxShape& b, btVector3& normal, btVector3& point);

/// Whether the axis-aligned box [mn, mx] lies wholly inside `box` (a shape inside its bounds then
/// overlaps the box for certain). When it does, `depth` is how far it must go to be out (through
/// the nearest face, `normal` pointing out of that face).
bool AabbInsideBox(const btVector3& mn, const btVector3& mx, const BoxShape& box, btScalar& depth,
                   btVector3& normal);

/// Sweep of a round shape by `motion` against a box: the fraction of the motion at first contact.
/// Returns false when there is no contact on the way (or the shape starts touching and moves
/// along or away). `ok` is false when the answer could not be found this way.
bool SweepRoundBox(const RoundShape& r, const btVector3& motion, const BoxShape& box, btScalar& fraction,
                   btVector3& normal, btVector3& point, bool& ok);

}  // namespace nyx
