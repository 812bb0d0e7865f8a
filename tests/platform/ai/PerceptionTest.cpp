/*
 * Checks how a monster patrols, sees, chases, searches and answers alerts in the arena, stepping
 * whole frames of 1/60 s so that times can be counted in frames. The vision decides what is in
 * sight and holds the seen target; the agent turns that into a state, and the state sets the speed
 * and goal given to the navigation agent. Tests that move the player and then ask the vision
 * without running a frame sync the physics world first. Time limits come from the agent's own
 * fields where possible, so tuning those seldom breaks a test.
 */
#include <gtest/gtest.h>

#include "platform/ai/ArenaFixture.h"
#include "platform/physics/Physics.h"

namespace nyx {
namespace {

using Perception = test::ArenaTest;
using test::kPlayerY;

// A bare object without a collider, so a patrol point blocks neither sight nor movement.
GameObject* Point(Scene& s, const std::string& name, Vector3 p) {
    GameObject* g = s.CreateGameObject(name);
    g->transform()->SetPosition(p);
    return g;
}

TEST_F(Perception, BuildRouteSkipsEmptyEntriesAndPatrolWrapsInOrder) {
    // The empty entry drops out and the monster's position goes in front, giving start, P1, P2, P3
    // at indices 0 to 3. The patrol begins at 1 because the monster already stands on 0.
    agent->patrolPath = {Point(scene(), "P1", {6, 0, -6}), nullptr, Point(scene(), "P2", {-6, 0, -6}),
                         Point(scene(), "P3", {-6, 0, 0})};
    agent->BuildRoute();
    ASSERT_EQ(agent->route().size(), 4u);
    EXPECT_EQ(agent->route()[0], monsterPos());
    EXPECT_EQ(agent->route()[2], (Vector3{-6, 0, -6}));
    EXPECT_EQ(agent->currentPatrolIndex, 1);
    EXPECT_EQ(agent->startPosition, monsterPos());
    std::vector<int> visited;
    // The index moves on when a point is reached, so the value from before the frame names that
    // point. Five arrivals cover the whole loop and the wrap: 1, 2, 3, back to 0, then 1 again.
    // The limit of 2400 frames, 40 s, ends the loop if the monster gets stuck.
    for (int frame = 0; frame < 60 * 40 && visited.size() < 5; ++frame) {
        int before = agent->currentPatrolIndex;
        Frames(1);
        if (agent->currentPatrolIndex != before) {
            visited.push_back(before);
            EXPECT_LT(Vector3::Distance(monsterPos(), agent->route()[static_cast<size_t>(before)]), 0.7f);
        }
        EXPECT_LE(nav->velocity().magnitude(), agent->walkSpeed + 0.01f);
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 0, 1}));

    // No patrol points: the route is the current position alone.
    agent->patrolPath = {nullptr, nullptr};
    agent->BuildRoute();
    EXPECT_EQ(agent->route().size(), 1u);
    EXPECT_EQ(agent->currentPatrolIndex, 0);
}

TEST_F(Perception, SpeedsOfZeroStandStill) {
    agent->patrolPath = {Point(scene(), "P1", {8, 0, -8})};
    agent->BuildRoute();
    Frames(60);
    agent->walkSpeed = agent->runSpeed = 0;
    // One frame lets the new speeds take effect before the resting position is noted.
    Frames(1);
    Vector3 held = monsterPos();
    Frames(120);
    EXPECT_LT(Vector3::Distance(held, monsterPos()), 1e-3f);
    agent->walkSpeed = agent->runSpeed = 5;
    Frames(30);
    EXPECT_GT(Vector3::Distance(held, monsterPos()), 0.5f);
}

TEST_F(Perception, SightRules) {
    struct Case {
        const char* what;
        Vector3 at;
        bool visible;
        bool seen;
    };
    // Each refused case is meant to fail for one reason. The sight line to (10, 12) passes the
    // wall's near face, z = 4, at x = 3.33, just clear of its end at x = 3, so only the distance
    // of 15.6 is left to refuse it. The height cases keep the x and z of the first case and change
    // only y.
    const Case cases[] = {
        {"in the cone", {2, kPlayerY, 3}, true, true},
        {"in the cone but invisible", {2, kPlayerY, 3}, false, false},
        {"behind", {0, kPlayerY, -6}, true, false},
        {"behind, within the near range", {0, kPlayerY, -2}, true, false},
        {"to the side, outside the cone", {5, kPlayerY, -1}, true, false},
        {"behind the wall", {0, kPlayerY, 8}, true, false},
        {"beyond the range", {10, kPlayerY, 12}, true, false},
        {"above the height band", {2, 2.4f, 3}, true, false},
        {"below the height band", {2, -1.2f, 3}, true, false},
    };
    agent->Pause();  // the vision is asked directly here
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutPlayer(c.at);
        target->visible = c.visible;
        Physics::SyncTransforms();
        EXPECT_EQ(vision->CanSee(*target), c.seen);
        EXPECT_EQ(vision->Look() == target, c.seen);
    }
    target->visible = true;
    PutPlayer({2, kPlayerY, 3});
    Physics::SyncTransforms();
    // Half a second is 30 frames; the 31st is a spare, and the timer must stop at exactly 0
    // instead of going negative. It runs down although the agent is paused.
    vision->waitTimer = 0.5f;  // resting: looks for nothing, and counts down by itself
    EXPECT_EQ(vision->Look(), nullptr);
    Frames(31);
    EXPECT_EQ(vision->waitTimer, 0.0f);
    EXPECT_EQ(vision->Look(), target);
    vision->SetVisionEnabled(false);
    EXPECT_EQ(vision->Look(), nullptr);
    vision->SetVisionEnabled(true);
    // The same spot directly behind was refused above with the normal angle, so only the wider
    // cone can let it through.
    vision->visionAngle = 360;  // all round, as on the stairs
    PutPlayer({0, kPlayerY, -2});
    Physics::SyncTransforms();
    EXPECT_TRUE(vision->CanSee(*target));
}

TEST_F(Perception, NoticedAtOnceWithinTheNearRangeElseAfterTheReactionTime) {
    // The two spots lie 1.8 and 7.8 units from the origin, so a near range under 4 keeps them on
    // different sides of it.
    ASSERT_LT(vision->nearRange, 4.0f);
    for (bool close : {true, false}) {
        SCOPED_TRACE(close ? "within the near range" : "beyond it");
        // The first pass ends in a chase, so state and seen target are both cleared; otherwise the
        // second pass would start with the player already noticed.
        agent->ChangeState(AgentState::Patrol);
        vision->seenTarget = nullptr;
        PutPlayer(close ? Vector3{1, kPlayerY, 1.5f} : Vector3{6, kPlayerY, 5});
        Physics::SyncTransforms();
        // The monster has moved during the first pass, so sight of the second spot is confirmed
        // before the delay is timed.
        ASSERT_TRUE(vision->CanSee(*target));
        Frames(1);
        EXPECT_EQ(agent->state == AgentState::Chase, close);
        Frames(static_cast<int>(agent->reactionTime * 60) + 2);
        EXPECT_EQ(agent->state, AgentState::Chase);
    }
}

TEST_F(Perception, ChaseLoseSearchThenPatrolFromTheNearestPoint) {
    agent->patrolPath = {Point(scene(), "P1", {-10, 0, -10}), Point(scene(), "P2", {10, 0, -10}),
                         Point(scene(), "P3", {10, 0, 10})};
    agent->BuildRoute();
    PutPlayer({2, kPlayerY, 3});
    Frames(20);
    ASSERT_EQ(agent->state, AgentState::Chase);
    EXPECT_EQ(vision->seenTarget.get(), target);
    EXPECT_EQ(nav->speed, agent->runSpeed);
    PutPlayer({-14, kPlayerY, 14});  // gone: far out of range
    Frames(60 * 2);
    EXPECT_EQ(agent->state, AgentState::Chase);                   // still after it for a while
    EXPECT_LT(Vector3::Distance(monsterPos(), {2, 0, 3}), 1.0f);  // went where the player was last seen
    Frames(60 * 2);
    ASSERT_EQ(agent->state, AgentState::Search);
    EXPECT_EQ(nav->speed, agent->walkSpeed);
    // The search began somewhere within the last two seconds, so the time already spent is added
    // to the frames counted below. The counter rises only when the state is still Search, so it
    // equals the frames run.
    float searched = agent->stateTime();
    int frames = 0;
    while (agent->state == AgentState::Search && frames++ < 60 * 20) {
        Frames(1);
        EXPECT_LT(Vector3::Distance(monsterPos(), agent->lastSeenPosition()), agent->searchRadius + 1.0f);
    }
    ASSERT_EQ(agent->state, AgentState::Patrol);
    EXPECT_NEAR(searched + frames / 60.0f, agent->searchTime, 0.1f);
    // The expected index is worked out from where the search ended. The starting position, index
    // 0, competes with the three patrol points.
    size_t nearest = 0;
    for (size_t i = 1; i < agent->route().size(); ++i)
        if (Vector3::Distance(agent->route()[i], monsterPos()) <
            Vector3::Distance(agent->route()[nearest], monsterPos()))
            nearest = i;
    EXPECT_EQ(agent->currentPatrolIndex, static_cast<int>(nearest));
}

TEST_F(Perception, ChaseOrderAlertAndStateChanges) {
    // An alert walks to the spot, looks around there, then patrols.
    agent->AlertToPosition({-8, 0, -8});
    EXPECT_EQ(agent->state, AgentState::Alert);
    for (int i = 0; i < 60 * 10 && Vector3::Distance(monsterPos(), {-8, 0, -8}) > 0.6f; ++i) {
        Frames(1);
        EXPECT_LE(nav->velocity().magnitude(), agent->walkSpeed + 0.01f);
    }
    EXPECT_LT(Vector3::Distance(monsterPos(), {-8, 0, -8}), 0.6f);
    Frames(2);
    EXPECT_EQ(agent->state, AgentState::Alert);
    Quaternion a = monster->transform()->rotation();
    Frames(30);
    EXPECT_GT(Quaternion::Angle(a, monster->transform()->rotation()), 20.0f);  // looking around
    EXPECT_LT(Vector3::Distance(monsterPos(), {-8, 0, -8}), 0.6f);
    Frames(static_cast<int>(agent->alertLookTime * 60));
    EXPECT_EQ(agent->state, AgentState::Patrol);

    // The chase order follows the target even unseen; alerts are ignored meanwhile.
    agent->Chase(target);
    // The player stands in the far corner, out of sight, so the seen target comes from the order
    // itself and not from the vision.
    EXPECT_EQ(agent->state, AgentState::Chase);
    EXPECT_EQ(vision->seenTarget.get(), target);
    agent->AlertToPosition({8, 0, 8});
    EXPECT_EQ(agent->state, AgentState::Chase);

    // Changing the state restarts its timers; a direct write counts as a change too.
    Frames(60);
    EXPECT_GT(agent->stateTime(), 0.9f);
    // Entering the state it is already in still sets the clock back to 0.
    agent->ChangeState(AgentState::Chase);
    EXPECT_EQ(agent->stateTime(), 0.0f);
    vision->seenTarget = nullptr;  // forgotten, as a hiding place does
    agent->state = AgentState::Patrol;
    Frames(1);
    EXPECT_EQ(agent->state, AgentState::Patrol);
    EXPECT_LT(agent->stateTime(), 0.02f);
}

TEST_F(Perception, PausedOrSwitchedOffItDoesNothing) {
    agent->patrolPath = {Point(scene(), "P1", {8, 0, -8})};
    agent->BuildRoute();
    Frames(30);
    agent->Pause();
    EXPECT_TRUE(agent->paused());
    Vector3 held = monsterPos();
    PutPlayer({2, kPlayerY, 3});         // in plain sight
    agent->AlertToPosition({-8, 0, 8});  // heard while paused: the state changes, nothing moves
    Frames(120);
    EXPECT_LT(Vector3::Distance(held, monsterPos()), 1e-3f);
    EXPECT_EQ(agent->state, AgentState::Alert);
    agent->ChangeState(AgentState::Patrol);  // waking sets the patrol back, with no trace of the alert
    EXPECT_EQ(agent->currentPatrolIndex, 1);
    // Vision goes off before the agent resumes; the player is in plain sight, and the other order
    // could start a chase.
    vision->SetVisionEnabled(false);
    agent->Resume();
    Frames(60);
    EXPECT_EQ(agent->state, AgentState::Patrol);  // blind: the player in sight is not seen
    EXPECT_GT(Vector3::Distance(held, monsterPos()), 0.5f);
    agent->SetAgentEnabled(false);
    EXPECT_FALSE(agent->agentEnabled());
    // Unlike after the pause, where the position is noted at once, half a second passes here
    // before it is taken as the resting place.
    Frames(30);
    held = monsterPos();
    Frames(60);
    EXPECT_LT(Vector3::Distance(held, monsterPos()), 1e-3f);
    agent->SetAgentEnabled(true);
    vision->SetVisionEnabled(true);
    // Placed five units ahead of wherever the patrol has brought the monster, along its current
    // facing, so the spot does not depend on the route walked.
    PutPlayer(monsterPos() + monster->transform()->forward() * 5 + Vector3{0, kPlayerY, 0});
    Frames(30);
    EXPECT_EQ(agent->state, AgentState::Chase);
}

TEST_F(Perception, ListAgentsInRangeLeavesOutOneExactlyAtTheRange) {
    test::AddMonster(scene(), "M5", {5, 0, 0});
    test::AddMonster(scene(), "M7", {0, 0, -7});
    auto names = [](const std::vector<PerceptionVision*>& v) {
        std::vector<std::string> out;
        for (auto* x : v)
            out.push_back(x->gameObject()->name);
        // Sorted so that the comparison does not depend on the order in which agents are listed.
        std::sort(out.begin(), out.end());
        return out;
    };
    // M5 is exactly 5 away and is left out; 7.01 just takes in M7 at 7. By the same strict rule a
    // range of 0 finds nothing, not even the monster standing on the centre.
    EXPECT_EQ(names(PerceptionAgent::ListAgentsInRange({0, 0, 0}, 5)), std::vector<std::string>{"Monster"});
    EXPECT_EQ(names(PerceptionAgent::ListAgentsInRange({0, 0, 0}, 7.01f)),
              (std::vector<std::string>{"M5", "M7", "Monster"}));
    EXPECT_TRUE(PerceptionAgent::ListAgentsInRange({0, 0, 0}, 0).empty());
    // The alert reaches the agent through its vision.
    auto near = PerceptionAgent::ListAgentsInRange({5, 0, 1}, 2);
    // M5 is 1 unit from this centre, while the monster at the origin is about 5.1 away and M7
    // about 9.4.
    ASSERT_EQ(near.size(), 1u);
    near[0]->AlertToPosition({5, 0, 1});
    EXPECT_EQ(scene().Find("M5")->GetComponent<PerceptionAgent>()->state, AgentState::Alert);
}

}  // namespace
}  // namespace nyx
