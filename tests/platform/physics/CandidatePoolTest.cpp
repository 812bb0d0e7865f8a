#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Random.h"
#include "platform/physics/PhysicsInternal.h"

namespace nyx {
namespace {

/// What the broadphase itself answers for a box, in its order.
std::vector<const btBroadphaseProxy*> TreeAnswer(BulletState& bt, const btVector3& mn, const btVector3& mx) {
    struct Collect final : btBroadphaseAabbCallback {
        std::vector<const btBroadphaseProxy*> list;
        bool process(const btBroadphaseProxy* p) override {
            list.push_back(p);
            return true;
        }
    } c;
    bt.broadphase.aabbTest(mn, mx, c);
    return c.list;
}

std::vector<const btBroadphaseProxy*> PoolAnswer(BulletState& bt, const CandidatePool& pool,
                                                 const btVector3& mn, const btVector3& mx) {
    std::vector<const btBroadphaseProxy*> list;
    pool.ForEach(bt, mn, mx, [&](const btBroadphaseProxy* p) { list.push_back(p); });
    return list;
}

// A pool answers every query, inside its box or reaching out of it, with exactly the objects and
// the order of the tree, also for objects whose tree entry was moved (and so grown) since.
TEST(CandidatePool, AnswersAsTheTreeDoesInItsOrder) {
    BulletState bt;
    SeededRandom rng(5);
    auto v = [&](float lo, float hi) {
        return btVector3(rng.NextFloat(lo, hi), rng.NextFloat(lo, hi), rng.NextFloat(lo, hi));
    };
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    for (int i = 0; i < 200; ++i) {
        shapes.push_back(std::make_unique<btBoxShape>(v(0.05f, 1.5f)));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), v(-10, 10)));
        bt.world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
    }
    // Some move a little (their entries grow), some far.
    for (int i = 0; i < 200; i += 3) {
        btTransform t = objects[i]->getWorldTransform();
        t.setOrigin(t.getOrigin() + (i % 2 ? v(-0.1f, 0.1f) : v(-8, 8)));
        objects[i]->setWorldTransform(t);
        bt.world.updateSingleAabb(objects[i].get());
    }
    int inside = 0, outside = 0, nonEmpty = 0;
    for (int round = 0; round < 40; ++round) {
        btVector3 centre = v(-8, 8);
        btVector3 half = v(0.5f, 3.0f);
        CandidatePool pool;
        pool.Fill(bt, centre - half, centre + half);
        ASSERT_EQ(PoolAnswer(bt, pool, centre - half, centre + half),
                  TreeAnswer(bt, centre - half, centre + half));
        for (int q = 0; q < 20; ++q) {
            // Mostly within the pool's box, now and then reaching out of it.
            btVector3 at = centre + v(-1, 1) * half * 0.8f;
            btVector3 reach = v(0.01f, 0.6f) * (q % 5 == 0 ? 4.0f : 1.0f);
            btVector3 mn = at - reach, mx = at + reach;
            bool within = mn.x() >= pool.min.x() && mn.y() >= pool.min.y() && mn.z() >= pool.min.z() &&
                          mx.x() <= pool.max.x() && mx.y() <= pool.max.y() && mx.z() <= pool.max.z();
            (within ? inside : outside)++;
            auto expected = TreeAnswer(bt, mn, mx);
            nonEmpty += !expected.empty();
            EXPECT_EQ(PoolAnswer(bt, pool, mn, mx), expected) << round << " " << q;
        }
    }
    // The draw covered both ways of answering, with objects found.
    EXPECT_GT(inside, 100);
    EXPECT_GT(outside, 50);
    EXPECT_GT(nonEmpty, 200);
    for (auto& o : objects)
        bt.world.removeCollisionObject(o.get());
}

/// Every hit a ray reports, in the order reported (the ray's reach is never shortened).
struct AllHits final : btCollisionWorld::RayResultCallback {
    std::vector<std::pair<const btCollisionObject*, btScalar>> hits;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
        hits.emplace_back(r.m_collisionObject, r.m_hitFraction);
        return m_closestHitFraction;
    }
};

// A short ray reports what Bullet's own ray walk reports, hit for hit and in the same order,
// among boxes turned every way, balls and capsules, for rays along an axis and askew, starting
// in the open or inside a shape, and with the closest hit alone.
TEST(ShortRay, ReportsWhatBulletsRayTestReportsInItsOrder) {
    BulletState bt;
    SeededRandom rng(11);
    auto v = [&](float lo, float hi) {
        return btVector3(rng.NextFloat(lo, hi), rng.NextFloat(lo, hi), rng.NextFloat(lo, hi));
    };
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    for (int i = 0; i < 240; ++i) {
        if (i % 3 == 0)
            shapes.push_back(std::make_unique<btBoxShape>(v(0.05f, 1.0f)));
        else if (i % 3 == 1)
            shapes.push_back(std::make_unique<btSphereShape>(rng.NextFloat(0.1f, 0.8f)));
        else
            shapes.push_back(
                std::make_unique<btCapsuleShape>(rng.NextFloat(0.1f, 0.5f), rng.NextFloat(0.2f, 1.5f)));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        btQuaternion turn(v(-1, 1).normalized() + btVector3(0, 0, 1e-3f), rng.NextFloat(0, 3.1f));
        o->setWorldTransform(btTransform(i % 2 ? turn : btQuaternion::getIdentity(), v(-4, 4)));
        bt.world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
    }
    const btVector3 axes[] = {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}};
    int hit = 0, rays = 0;
    for (int i = 0; i < 4000; ++i, ++rays) {
        btVector3 from =
            i % 7 == 0 ? objects[static_cast<size_t>(i) % objects.size()]->getWorldTransform().getOrigin()
                       : v(-4, 4);
        btVector3 dir = i % 4 == 0 ? axes[i % 3] : v(-1, 1).normalized();
        btVector3 to = from + dir * rng.NextFloat(0.1f, kShortRay);
        if (i >= 400) {
            // By a hair past a corner of a shape's box, outside it: the walk leaves the shape out,
            // and so must this, whatever the shape test would say of it.
            const btCollisionObject& o = *objects[static_cast<size_t>(i) % objects.size()];
            btVector3 mn, mx, corner, out;
            o.getCollisionShape()->getAabb(o.getWorldTransform(), mn, mx);
            for (int k = 0; k < 3; ++k) {
                bool high = rng.Next(0, 2) != 0;
                corner[k] = high ? mx[k] : mn[k];
                out[k] = (high ? 1.0f : -1.0f) * rng.NextFloat(0, 1e-3f);
            }
            btVector3 near = corner + out;
            from = near - dir * rng.NextFloat(0.1f, 1.5f);
            to = near + dir * rng.NextFloat(0.1f, 1.5f);
        }
        AllHits walked, shortened;
        bt.world.rayTest(from, to, walked);
        ShortRayTest(bt, from, to, shortened);
        ASSERT_EQ(shortened.hits, walked.hits) << i;
        hit += !walked.hits.empty();
        btCollisionWorld::ClosestRayResultCallback nearWalked(from, to), nearShortened(from, to);
        bt.world.rayTest(from, to, nearWalked);
        ShortRayTest(bt, from, to, nearShortened);
        EXPECT_EQ(nearShortened.m_collisionObject, nearWalked.m_collisionObject) << i;
        EXPECT_EQ(nearShortened.m_closestHitFraction, nearWalked.m_closestHitFraction) << i;
    }
    EXPECT_GT(hit, rays / 3);  // the draw met shapes
}

}  // namespace
}  // namespace nyx
