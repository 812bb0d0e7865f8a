#include <gtest/gtest.h>

#include <memory>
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

}  // namespace
}  // namespace nyx
