/*
 * Checks gap, separation, containment and sweep routines for round shapes and boxes against
 * answers found in other ways, over random cases from seeded generators. Draw picks placements and
 * sizes, and AsRound and AsBox turn the Bullet shapes into the plain forms the routines take. The
 * references are a dense sampling, Bullet's own contact query, a test of the eight corners, or the
 * gap routine evaluated along a sweep. Cases share one generator per test, so an added draw shifts
 * the numbers of the cases after it. The counters at the end make sure that enough cases reached
 * the checks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Random.h"
#include "platform/physics/ShapeDistance.h"

namespace nyx {
namespace {

/// The gap by brute force: the segment sampled densely against the sharp box.
btScalar DenseGap(const RoundShape& r, const BoxShape& b) {
    btScalar best = BT_LARGE_FLOAT;
    for (int i = 0; i <= 1000; ++i) {
        // In the box's own frame the box is centred and axis aligned, so clamping each coordinate
        // gives its nearest point. The longest segment drawn is 2, which puts samples 0.002 apart
        // and the nearest one within 0.001 of the best place, inside the tolerance of 2e-3 used
        // below.
        btVector3 p = b.transform.invXform(r.a + (r.b - r.a) * (i / 1000.0f));
        btVector3 q(std::clamp(p.x(), -b.half.x(), b.half.x()), std::clamp(p.y(), -b.half.y(), b.half.y()),
                    std::clamp(p.z(), -b.half.z(), b.half.z()));
        best = std::min(best, (p - q).length());
    }
    // A sample inside the box clamps to itself and gives 0, so the result never goes below minus
    // the radius and is no measure of depth.
    return best - r.radius;
}

/// Bullet's general convex query, whose boxes have corners rounded by their margin (0.04).
btScalar BulletGap(const btConvexShape& round, const btTransform& rt, const btConvexShape& box,
                   const btTransform& bt) {
    // Built once and kept for later calls, in this order because the world takes the other three.
    // The two objects are not added to the world: contactPairTest gets them directly.
    static btDefaultCollisionConfiguration config;
    static btCollisionDispatcher dispatcher(&config);
    static btDbvtBroadphase broadphase;
    static btCollisionWorld world(&dispatcher, &broadphase, &config);
    btCollisionObject a, b;
    a.setCollisionShape(const_cast<btConvexShape*>(&round));
    a.setWorldTransform(rt);
    b.setCollisionShape(const_cast<btConvexShape*>(&box));
    b.setWorldTransform(bt);
    struct Closest : btCollisionWorld::ContactResultCallback {
        btScalar best = BT_LARGE_FLOAT;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            // One pair may report several contact points, and the smallest distance is the gap.
            best = std::min(best, cp.getDistance());
            return 0;
        }
    } cb;
    // Bullet's default threshold is 0, which would leave separated shapes without a result. The
    // centres drawn here are less than 9 apart, so 100 covers the gaps.
    cb.m_closestDistanceThreshold = 100;
    world.contactPairTest(&a, &b, cb);
    return cb.best;
}

// A round shape and a box with their placements; a halfHeight of 0 stands for a sphere.
struct RandomCase {
    btTransform roundAt, boxAt;
    btScalar radius, halfHeight;
    btVector3 half;
};

RandomCase Draw(SeededRandom& rng) {
    auto v = [&](float lo, float hi) {
        return btVector3(rng.NextFloat(lo, hi), rng.NextFloat(lo, hi), rng.NextFloat(lo, hi));
    };
    auto q = [&] {
        btVector3 axis = v(-1, 1);
        // An axis close to zero length cannot be normalized reliably, so a fixed one replaces it.
        if (axis.length2() < 1e-4f) axis = btVector3(0, 1, 0);
        return btQuaternion(axis.normalized(), rng.NextFloat(0, 6.28f));
    };
    RandomCase c;
    c.boxAt = btTransform(q(), v(-1, 1));
    c.half = v(0.1f, 2.0f);
    // Round shapes lie up to 4 out on each axis and boxes up to 1, with half sizes up to 2, so
    // that both overlapping and separate pairs turn up.
    c.roundAt = btTransform(q(), v(-4, 4));
    c.radius = rng.NextFloat(0.1f, 0.6f);
    c.halfHeight = rng.Next(0, 2) ? rng.NextFloat(0.1f, 1.0f) : 0.0f;  // spheres too
    return c;
}

TEST(ShapeDistance, RoundAgainstBoxGapsMatchTheGeneralQuery) {
    SeededRandom rng(7);
    int checked = 0;
    for (int i = 0; i < 300; ++i) {
        RandomCase c = Draw(rng);
        btBoxShape box(c.half);
        btCapsuleShape capsule(c.radius, 2 * c.halfHeight);
        btSphereShape sphere(c.radius);
        // Capsule and sphere are different classes, so one arm is cast to the common base to give
        // the conditional a type; the reference then binds without a copy.
        const btConvexShape& round = c.halfHeight > 0 ? static_cast<const btConvexShape&>(capsule) : sphere;
        RoundShape r;
        BoxShape b;
        ASSERT_TRUE(AsRound(&round, c.roundAt, r));
        ASSERT_TRUE(AsBox(&box, c.boxAt, b));
        ShapeGap g = RoundBoxGap(r, b);
        btScalar ref = DenseGap(r, b);
        if (ref < 0) {
            EXPECT_LT(g.distance, 1e-3f) << i;  // overlapping either way; depths are not compared
            continue;
        }
        ++checked;
        EXPECT_NEAR(g.distance, ref, 2e-3f) << i;
        // Same conventions (placement, axes) as Bullet, up to its rounded corners.
        btScalar bullet = BulletGap(round, c.roundAt, box, c.boxAt);
        // Rounding can only take material off the box, so Bullet's gap is not smaller. With a
        // margin of 0.04 a sharp corner stands out by (1.732 - 1) * 0.04 = 0.029, hence the 0.03
        // in the next check.
        EXPECT_GE(bullet, g.distance - 1e-3f) << i;
        EXPECT_LE(bullet, g.distance + 0.03f) << i;
        // The normal points from the box point towards the round shape's surface.
        btVector3 towards = g.point + g.normal * (g.distance + c.radius);
        // Equal ends and no radius make the probe a single point.
        RoundShape probe{towards, towards, 0};
        EXPECT_LT(RoundBoxGap(probe, b).distance, g.distance + c.radius + 1e-3f) << i;
        // A quick answer is never more than the true gap.
        EXPECT_LE(RoundBoxGap(r, b, 0.0f).distance, g.distance + 1e-4f) << i;
    }
    EXPECT_GT(checked, 100);
}

TEST(ShapeDistance, BoxesApartOrOverlappingAgreeWithTheGeneralQuery) {
    SeededRandom rng(11);
    int apart = 0, overlapping = 0;
    for (int i = 0; i < 400; ++i) {
        RandomCase c = Draw(rng);
        btVector3 otherHalf(rng.NextFloat(0.1f, 1.5f), rng.NextFloat(0.1f, 1.5f), rng.NextFloat(0.1f, 1.5f));
        btBoxShape boxA(otherHalf), boxB(c.half);
        BoxShape a, b;
        ASSERT_TRUE(AsBox(&boxA, c.roundAt, a));
        ASSERT_TRUE(AsBox(&boxB, c.boxAt, b));
        btVector3 n, p;
        btScalar sep = BoxBoxSeparation(a, b, n, p);
        btScalar bullet = BulletGap(boxA, c.roundAt, boxB, c.boxAt);
        EXPECT_NEAR(n.length(), 1, 1e-4f) << i;
        // For boxes apart, the separation may fall short of the true gap, so it is checked from
        // one side. Aligned boxes 1 apart in both x and y show 1 on either axis, while their
        // nearest edges are 1.41 apart.
        if (sep >= 0) {
            ++apart;
            EXPECT_LE(sep, bullet + 1e-3f) << i << ": never more than the true gap";
            continue;
        }
        ++overlapping;
        // Bullet's corners are rounded by its margin, so sharp corners may overlap where its do not.
        EXPECT_LT(bullet, 0.06f) << i << ": overlapping by the axes, apart by the general query";
        // The depth is exact: pushed out along the normal by it, the boxes just touch.
        btTransform moved = c.roundAt;
        // The normal points from b towards a, so a moves along it. With sep -0.2 the push is
        // 0.201, which leaves the 0.001 expected below.
        moved.setOrigin(moved.getOrigin() + n * (-sep + 1e-3f));
        BoxShape out;
        ASSERT_TRUE(AsBox(&boxA, moved, out));
        btVector3 n2, p2;
        EXPECT_NEAR(BoxBoxSeparation(out, b, n2, p2), 1e-3f, 1e-3f) << i;
        EXPECT_NEAR(-sep, -bullet, 0.05f) << i;
    }
    EXPECT_GT(apart, 50);
    EXPECT_GT(overlapping, 50);
}

TEST(ShapeDistance, BoundsWhollyInsideABoxAreFoundWithTheWayOut) {
    SeededRandom rng(23);
    int inside = 0, notInside = 0;
    for (int i = 0; i < 400; ++i) {
        RandomCase c = Draw(rng);
        // Doubling the box makes it common for the small bounds to fit inside, so both outcomes
        // get enough cases.
        c.half *= 2;
        btBoxShape boxB(c.half);
        BoxShape b;
        ASSERT_TRUE(AsBox(&boxB, c.boxAt, b));
        btVector3 centre =
            c.boxAt.getOrigin() + btVector3(rng.NextFloat(-2, 2), rng.NextFloat(-2, 2), rng.NextFloat(-2, 2));
        btVector3 e(rng.NextFloat(0.05f, 0.8f), rng.NextFloat(0.05f, 0.8f), rng.NextFloat(0.05f, 0.8f));
        btScalar depth;
        btVector3 n;
        bool found = AabbInsideBox(centre - e, centre + e, b, depth, n);
        bool corners = true;
        // The three bits of k pick the signs: k = 5 gives +x, -y, +z. A box is convex, so it holds
        // the bounds exactly when it holds these eight corners.
        for (int k = 0; k < 8; ++k) {
            btVector3 corner =
                centre + btVector3(k & 1 ? e.x() : -e.x(), k & 2 ? e.y() : -e.y(), k & 4 ? e.z() : -e.z());
            btVector3 l = b.transform.invXform(corner);
            for (int a = 0; a < 3; ++a)
                corners = corners && std::fabs(l[a]) <= b.half[a] + 1e-5f;
        }
        ASSERT_EQ(found, corners) << i << ": inside exactly when every corner is";
        if (!found) {
            ++notInside;
            continue;
        }
        ++inside;
        // Pushed out along the normal by the depth, the bounds just touch the box.
        btBoxShape boxA(e);
        BoxShape out;
        // The bounds are axis aligned in the world, so the box that stands for them has no
        // rotation.
        ASSERT_TRUE(AsBox(&boxA, btTransform(btQuaternion::getIdentity(), centre + n * depth), out));
        btVector3 n2, p2;
        EXPECT_NEAR(BoxBoxSeparation(out, b, n2, p2), 0, 1e-3f) << i;
    }
    EXPECT_GT(inside, 50);
    EXPECT_GT(notInside, 50);
}

TEST(ShapeDistance, SweepsStopWhereTheGeneralCastStops) {
    SeededRandom rng(11);
    int hits = 0;
    for (int i = 0; i < 300; ++i) {
        RandomCase c = Draw(rng);
        btBoxShape box(c.half);
        // Sphere cases go through a capsule of height 0 here.
        btCapsuleShape capsule(c.radius, 2 * c.halfHeight);
        RoundShape r;
        BoxShape b;
        AsRound(&capsule, c.roundAt, r);
        AsBox(&box, c.boxAt, b);
        if (RoundBoxGap(r, b).distance <= 0) continue;  // starting inside is left to the general query
        // Aim roughly at the box so that about half the sweeps hit.
        btVector3 motion =
            (c.boxAt.getOrigin() - c.roundAt.getOrigin() + btVector3(rng.NextFloat(-2, 2), 0, 0)) * 1.5f;
        // The fraction of the motion at the first touch. The motion is 1.5 times the way to the
        // box, so the aimed point is reached at about 0.67.
        btScalar f;
        btVector3 n, p;
        bool ok;
        bool hit = SweepRoundBox(r, motion, b, f, n, p, ok);
        // The routine declined this case, so its hit result is not judged.
        if (!ok) continue;
        // Reference: the gap along the motion closes first at `f`.
        auto gapAt = [&](btScalar t) {
            RoundShape m{r.a + motion * t, r.b + motion * t, r.radius};
            return RoundBoxGap(m, b).distance;
        };
        if (hit) {
            ++hits;
            // The gap must be closed at f and still open 0.01 earlier; a fraction taken while
            // already inside or on the way out would fail the second check.
            EXPECT_LT(std::fabs(gapAt(f)), 2e-3f) << i;
            EXPECT_GT(gapAt(std::max(btScalar(0), f - 0.01f)), -1e-4f) << i;
            EXPECT_LT(n.dot(motion), 0) << i;
        } else {
            // A reported miss is walked in steps of a hundredth of the motion, with a small
            // allowance for grazing.
            for (btScalar t = 0; t <= 1; t += 0.01f)
                EXPECT_GT(gapAt(t), -1e-3f) << i << " at " << t;
        }
    }
    EXPECT_GT(hits, 50);
}

}  // namespace
}  // namespace nyx
