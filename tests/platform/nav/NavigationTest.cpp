/*
 * Checks the navigation mesh and the agent that walks it in the two-floor test house. Each test
 * starts from a freshly loaded scene with one agent in the east room, then either queries the mesh
 * directly or gives the agent a destination and runs frames. Movement happens only as frames run,
 * so the tests compare positions before and after a number of them. Geometry added after the load
 * counts only once the mesh is built again.
 */
#include <gtest/gtest.h>

#include "platform/core/EngineFixture.h"
#include "platform/core/SceneManager.h"
#include "platform/nav/HouseFixture.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"

namespace nyx {
namespace {

class Navigation : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        SceneManager::RegisterBuilder("NavHouse", [](Scene& s, std::string&) {
            test::BuildHouse(s);
            GameObject* m = s.CreateGameObject("Walker");
            m->transform()->SetPosition(test::kEastRoom);
            m->AddComponent<NavMeshAgent>()->speed = 4;
            m->AddComponent<BoxCollider>()->size = {0.8f, 2, 0.8f};  // an agent's own collider is no obstacle
            return true;
        });
        std::string err;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with
        // agent still null after a failed load.
        ASSERT_TRUE(engine().scenes().LoadNow("NavHouse", err)) << err;
        agent = scene().Find("Walker")->GetComponent<NavMeshAgent>();
    }
    Vector3 pos() const { return agent->transform()->position(); }
    NavMeshAgent* agent = nullptr;
};

TEST_F(Navigation, OneMeshForBothFloorsAndTheStairs) {
    ASSERT_TRUE(NavMesh::Exists());
    EXPECT_GT(NavMesh::lastBuildMs(), 0.0);
    EXPECT_TRUE(NavMesh::IsOnMesh(test::kEastRoom));
    EXPECT_TRUE(NavMesh::IsOnMesh(test::kHall));
    EXPECT_TRUE(NavMesh::IsOnMesh(test::kUpstairs));
    EXPECT_TRUE(NavMesh::IsOnMesh(test::kStairsMiddle));
    EXPECT_FALSE(NavMesh::IsOnMesh({8, 0, -4}));      // inside the wall
    EXPECT_FALSE(NavMesh::IsOnMesh({0, 1.5f, -4}));   // between the floors
    EXPECT_FALSE(NavMesh::IsOnMesh({10, 0, -6.8f}));  // closer to the outer edge than the agent radius
    NavMeshHit hit;
    // The query point is inside the wall, whose faces are at x = 7.9 and 8.1. Either side may be
    // the nearest, hence the absolute value below.
    ASSERT_TRUE(NavMesh::SamplePosition({8, 0.5f, -4}, hit, 1.0f));
    EXPECT_NEAR(std::abs(hit.position.x - 8), 0.5f, 0.2f);  // just off the wall face, by the radius
    // The nearest floor is the upper one at y = 3, 7 units below and far outside the search
    // distance of 1.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 10, -4}, hit, 1.0f));
    std::vector<Vector3> corners;
    ASSERT_TRUE(NavMesh::CalculatePath(test::kEastRoom, test::kUpstairs, corners));
    EXPECT_NEAR(corners.back().y, 3.0f, 0.2f);
}

TEST_F(Navigation, AgentCrossesTheDoorwayAndClimbsTheStairs) {
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination(test::kUpstairs));
    // The starting values fail the checks below by themselves: with no path ever seen -1 is not
    // above 25, and with no crossing 100 is not below 0.5.
    float firstRemaining = -1, crossingZ = 100, maxY = 0;
    // A pending path keeps the loop going, since the agent may have no path yet just after
    // SetDestination. The 1800 frames only bound a walk that never ends.
    for (int frame = 0; frame < 60 * 30 && (agent->hasPath() || agent->pathPending()); ++frame) {
        Vector3 before = pos();
        Frames(1);
        if (firstRemaining < 0 && agent->hasPath()) firstRemaining = agent->remainingDistance();
        // The product is zero or negative when the frame's step reached or crossed x = 8: from
        // 8.03 to 7.97 it is 0.03 * -0.03.
        if ((before.x - 8) * (pos().x - 8) <= 0) crossingZ = pos().z;
        maxY = std::max(maxY, pos().y);
    }
    // The straight line from start to goal is about 18.3 units, so 25 can only be a length
    // measured along the path.
    EXPECT_GT(firstRemaining, 25.0f);  // the way round by the stairs, not the straight line
    EXPECT_GT(crossingZ, -1.0f);       // went through the doorway
    EXPECT_LT(crossingZ, 0.5f);
    EXPECT_LT(Vector3::Distance(pos(), test::kUpstairs), 0.3f);
    EXPECT_LT(maxY, 3.3f);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
}

TEST_F(Navigation, StopSpeedWarpAndStoppingDistance) {
    ASSERT_TRUE(agent->SetDestination(test::kHall));
    Frames(60);
    Vector3 moving = pos();
    EXPECT_GT(Vector3::Distance(moving, test::kEastRoom), 2.0f);
    // Stopped: it brakes and holds; the path is kept.
    agent->isStopped = true;
    // These frames are for braking; only the 30 after them must show no movement.
    Frames(60);
    Vector3 held = pos();
    Frames(30);
    EXPECT_LT(Vector3::Distance(held, pos()), 1e-3f);
    EXPECT_TRUE(agent->hasPath());
    agent->isStopped = false;
    Frames(60);
    EXPECT_GT(Vector3::Distance(held, pos()), 1.0f);
    // No speed: still at once.
    agent->speed = 0;
    // One frame lets the new speed take effect before the position is recorded, as the comparison
    // below is exact.
    Frames(1);
    Vector3 frozen = pos();
    Frames(30);
    EXPECT_EQ(pos(), frozen);
    agent->speed = 4;
    // A warp puts it elsewhere and forgets the path; a moved transform carries on to the destination.
    ASSERT_TRUE(agent->Warp({-8, 0, -4}));
    EXPECT_FALSE(agent->hasPath());
    EXPECT_NEAR(pos().x, -8, 1e-3f);
    EXPECT_FALSE(agent->Warp({0, 50, 0}));
    agent->stoppingDistance = 2;
    ASSERT_TRUE(agent->SetDestination(test::kHall));
    Frames(1);
    // From here the goal is 5 units away along x. With a stopping distance of 2 the agent should
    // end near x = -2, which the bounds 1.5 and 2.5 allow for.
    agent->transform()->SetPosition({-5, 0, -4});
    Frames(60 * 5);
    float d = Vector3::Distance(pos(), test::kHall);
    EXPECT_GT(d, 1.5f);
    EXPECT_LT(d, 2.5f);
    EXPECT_FALSE(agent->hasPath());
}

TEST_F(Navigation, MeshLeavesOutTriggersBodiesAndSwitchedOffColliders) {
    Scene& s = scene();
    // Four boxes of the same size stand on the hall floor and differ only in kind. The plain crate
    // is the control: it must cut a hole in the mesh, while the floor under the other three stays
    // walkable.
    test::HouseBox(s, "Crate", {-2, 0, -5}, {-1, 1, -4});
    test::HouseBox(s, "Zone", {-6, 0, -5}, {-5, 1, -4})->GetComponent<BoxCollider>()->isTrigger = true;
    test::HouseBox(s, "Cart", {-10, 0, -5}, {-9, 1, -4})->AddComponent<Rigidbody>()->isKinematic = true;
    test::HouseBox(s, "Gone", {2, 0, -5}, {3, 1, -4})->SetActive(false);
    ASSERT_TRUE(NavMesh::Build());
    EXPECT_FALSE(NavMesh::IsOnMesh({-1.5f, 0, -4.5f}));
    EXPECT_TRUE(NavMesh::IsOnMesh({-5.5f, 0, -4.5f}));
    EXPECT_TRUE(NavMesh::IsOnMesh({-9.5f, 0, -4.5f}));
    EXPECT_TRUE(NavMesh::IsOnMesh({2.5f, 0, -4.5f}));
    EXPECT_TRUE(agent->isOnNavMesh());  // agents are put back on the rebuilt mesh
}

}  // namespace
}  // namespace nyx
