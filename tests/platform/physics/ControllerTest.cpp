/*
 * Exercises the character controller and rigid bodies against simple boxes in a running engine.
 * The controller tests mostly put a player on a floor, run a frame and then call Move, and judge
 * the result by position, grounded state and logged collisions. The order matters, because each
 * move is scaled by the time of the frame just run. The last test has no controller and lets the
 * frames alone move its bodies. Box positions are centres, so the faces that the limits refer to
 * lie half a size away.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/physics/Rigidbody.h"

namespace nyx {
namespace {

using Controller = test::EngineTest;
using test::AddBox;
using test::EventLog;

constexpr float kRestY = 1.08f;  // centre height of a default controller standing on y = 0

/// A 40 x 40 floor with its top at y = 0 and a default controller standing at `at`.
CharacterController* MakePlayer(Scene& s, Vector3 at = {0, kRestY, 0}) {
    AddBox(s, "Floor", {0, -0.5f, 0}, {40, 1, 40});
    GameObject* p = s.CreateGameObject("Player");
    p->transform()->SetPosition(at);
    return p->AddComponent<CharacterController>();
}

/// Moves at `velocity` (units per second) for `seconds`, one Move per frame as a player does.
void Walk(test::EngineTest& t, CharacterController* cc, Vector3 velocity, float seconds,
          const std::function<void()>& eachFrame = {}) {
    (void)t;
    // The cast drops any part of a frame, so 2.5 seconds gives 150 moves.
    int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) {
        // The frame runs first so that deltaTime belongs to it. The callback comes after the move
        // and so sees every position the controller is left in, not just the last.
        Engine::Get().Frame();
        cc->Move(velocity * Time::deltaTime());
        if (eachFrame) eachFrame();
    }
}

TEST_F(Controller, FallsUnderItsOwnGravityAndLands) {
    CharacterController* cc = MakePlayer(scene(), {0, 4, 0});
    // The velocity passed is zero, so any drop comes from the controller's own gravity. After 12
    // frames it must be falling but still short of the floor.
    Walk(*this, cc, {}, 0.2f);
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_LT(cc->transform()->position().y, 4.0f);
    Walk(*this, cc, {}, 1.5f);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(cc->transform()->position().y, kRestY, 0.01f);
    EXPECT_TRUE(Any(cc->collisionFlags(), CollisionFlags::Below));
    // Standing still stays put.
    Walk(*this, cc, {}, 1.0f);
    EXPECT_NEAR(cc->transform()->position().y, kRestY, 0.01f);
}

TEST_F(Controller, SlidesAlongAWallAndNeverPassesThroughIt) {
    CharacterController* cc = MakePlayer(scene());
    AddBox(scene(), "Wall", {2.05f, 1.5f, 0}, {0.1f, 3, 40});  // face at x = 2
    float maxX = 0;
    // Unhindered, this walk would cover 6 units along both x and z. The largest x is kept for
    // every frame, so that a brief dip into the wall is caught even if a later move corrects it.
    Walk(*this, cc, {3, 0, 3}, 2.0f, [&] { maxX = std::max(maxX, cc->transform()->position().x); });
    Vector3 p = cc->transform()->position();
    EXPECT_LE(maxX, 2.0f - cc->radius + 1e-3f);
    EXPECT_GT(p.x, 1.3f);  // got to the wall
    // Nearly all of the 6 units along z must survive, so contact may take away only the part of
    // the motion that goes into the wall.
    EXPECT_GT(p.z, 5.5f);  // and kept going along it
    EXPECT_NEAR(p.y, kRestY, 0.02f);
    // A shove far larger than the wall is thick does not tunnel.
    for (int i = 0; i < 10; ++i) {
        Engine::Get().Frame();
        // Each move is 5 units against a wall 0.1 thick. Checking only the end position of a move
        // would find free space beyond it.
        cc->Move({5, 0, 0});
    }
    EXPECT_LT(cc->transform()->position().x, 2.0f);
}

TEST_F(Controller, ClimbsStepsUpToTheStepOffset) {
    struct Case {
        float step;
        bool climbs;
    };
    // The expected results place the default step offset at 0.3 or more and below 0.4; a change of
    // that default has to be matched here.
    for (Case c : {Case{0.3f, true}, Case{0.6f, false}, Case{0.2f, true}, Case{0.4f, false}}) {
        SCOPED_TRACE(c.step);
        // Clears the floor, player and step of the previous case, which would otherwise overlap
        // the new ones. Pointers from before this call must not be used again.
        scene().DestroyAll();
        CharacterController* cc = MakePlayer(scene());
        // Half the step height as the centre puts the underside on the floor and the top at the
        // step height: for 0.3 the centre is 0.15.
        AddBox(scene(), "Step", {5, c.step / 2, 0}, {6, c.step, 6});  // near face at x = 2
        // The walk asks for 5 units, enough to end near x = 5 on top of the step, well past the
        // 3.5 checked below.
        Walk(*this, cc, {2, 0, 0}, 2.5f);
        Vector3 p = cc->transform()->position();
        if (c.climbs) {
            EXPECT_GT(p.x, 3.5f);
            EXPECT_NEAR(p.y, kRestY + c.step, 0.02f);
            EXPECT_TRUE(cc->isGrounded());
        } else {
            EXPECT_LT(p.x, 2.0f - cc->radius + 1e-3f);
            EXPECT_NEAR(p.y, kRestY, 0.02f);
        }
    }
}

TEST_F(Controller, WalksSlopesUpToTheLimit) {
    for (float angle : {30.0f, 60.0f}) {
        SCOPED_TRACE(angle);
        scene().DestroyAll();
        CharacterController* cc = MakePlayer(scene());
        // A ramp rising along +x from the floor at x = 2.
        float len = 8;
        float a = angle * kDeg2Rad;
        // The centre lies half a length up the slope from x = 2, y = 0, so the foot of the ramp
        // meets the floor there: at 30 degrees it is about (5.46, 2). The box is very thin, so its
        // surface stays within 0.005 of that line.
        BoxCollider* ramp =
            AddBox(scene(), "Ramp", {2 + std::cos(a) * len / 2, std::sin(a) * len / 2, 0}, {len, 0.01f, 6});
        ramp->transform()->SetEulerAngles({0, 0, angle});
        Walk(*this, cc, {2, 0, 0}, 3.0f);
        float y = cc->transform()->position().y;
        // The limit is read from the controller, so the expectation follows its default. On a
        // slope too steep to walk, a rise of less than one step is still accepted at the foot.
        if (angle < cc->slopeLimit)
            EXPECT_GT(y, kRestY + 1.5f);
        else
            EXPECT_LT(y, kRestY + cc->stepOffset);
    }
}

TEST_F(Controller, SwitchedOffItCollidesWithNothingAndCanBePlacedInsideThings) {
    CharacterController* cc = MakePlayer(scene());
    BoxCollider* zone = AddBox(scene(), "Zone", {0, 1, 10}, {4, 4, 4}, true);
    auto* zoneLog = zone->gameObject()->AddComponent<EventLog>();
    AddBox(scene(), "Block", {0, 1, 20}, {2, 2, 2});
    // Lets the scene run with the controller still on and away from the zone, so that an entry in
    // the log could only come from the placement below.
    Frames(2);
    cc->SetEnabled(false);
    cc->transform()->SetPosition({0, 1, 10});  // inside the trigger
    Frames(3);
    EXPECT_TRUE(zoneLog->log().empty());
    // The ray runs from z = 5 to z = 15 through the controller's place at z = 10 and ends before
    // the block at z = 19. Triggers are ignored, so the controller is the only thing it could hit.
    RaycastHit hit;
    EXPECT_FALSE(
        Physics::Raycast({0, 1, 5}, {0, 0, 1}, hit, 10, Layers::kDefaultRaycastMask, QueryTriggers::Ignore));
    cc->Move({1, 0, 0});  // ignored, with a warning
    EXPECT_EQ(cc->transform()->position().x, 0.0f);
    // Placed half inside a block and switched on: the next move pushes it out.
    cc->transform()->SetPosition({0, 1.08f, 18.8f});
    cc->SetEnabled(true);
    Engine::Get().Frame();
    // Even a move of zero must resolve the overlap. The centre starts 0.2 in front of the block's
    // face at z = 19 and has to end a full radius away, pushed straight back and not sideways.
    cc->Move({});
    EXPECT_LE(cc->transform()->position().z, 19.0f - cc->radius + 1e-3f);
    EXPECT_NEAR(cc->transform()->position().x, 0.0f, 1e-3f);
}

TEST_F(Controller, CollisionsWithKinematicBodiesAndSolidsComeOnce) {
    CharacterController* cc = MakePlayer(scene());
    auto* playerLog = cc->gameObject()->AddComponent<EventLog>();
    BoxCollider* monster = AddBox(scene(), "Monster", {6, 1, 0}, {1, 2, 1});
    monster->gameObject()->AddComponent<Rigidbody>()->isKinematic = true;
    auto* monsterLog = monster->gameObject()->AddComponent<EventLog>();
    Frames(3);
    // Three frames of unbroken contact must give one report, not one per frame.
    EXPECT_EQ(playerLog->Count("hit Floor"), 1);  // standing on it
    EXPECT_EQ(monsterLog->Count("hit Floor"), 1);
    for (int i = 0; i < 120; ++i) {  // the body walks into the player and stays against it
        Vector3 p = monster->transform()->position();
        // From x = 6 in steps of 0.05 the body needs 100 frames to reach x = 1, where its face is
        // at 0.5 against the player. The other 20 frames hold the contact, which must not be
        // reported again.
        if (p.x > 1.02f) monster->transform()->SetPosition(p + Vector3{-0.05f, 0, 0});
        Engine::Get().Frame();
        cc->Move({});
    }
    EXPECT_EQ(playerLog->Count("hit Monster"), 1);
    EXPECT_EQ(monsterLog->Count("hit Player"), 1);
    EXPECT_EQ(playerLog->Count("hit Floor"), 1);
}

/// A log whose owner reacts to collisions with bodies only (as the monster reacts to the player).
class BodiesOnlyLog : public EventLog {
    NYX_COMPONENT(BodiesOnlyLog)
public:
    static constexpr bool kHearsBodiesOnly = true;
};

TEST_F(Controller, ABodyHearingBodiesOnlyIsToldOfThePlayerButNotOfTheFloor) {
    CharacterController* cc = MakePlayer(scene());
    auto* playerLog = cc->gameObject()->AddComponent<EventLog>();
    BoxCollider* monster = AddBox(scene(), "Monster", {6, 1, 0}, {1, 2, 1});
    monster->gameObject()->AddComponent<Rigidbody>()->isKinematic = true;
    auto* monsterLog = monster->gameObject()->AddComponent<BodiesOnlyLog>();
    Frames(3);
    EXPECT_EQ(monsterLog->Count("hit Floor"), 0);  // standing on it, unheard
    // The player carries a plain EventLog and does hear of the floor, so the silence above comes
    // from the monster's setting and not from a lack of contacts.
    EXPECT_EQ(playerLog->Count("hit Floor"), 1);
    for (int i = 0; i < 120; ++i) {
        Vector3 p = monster->transform()->position();
        if (p.x > 1.02f) monster->transform()->SetPosition(p + Vector3{-0.05f, 0, 0});
        Engine::Get().Frame();
        cc->Move({});
    }
    // Comparing the whole log, not a count, also rules out any other entry, such as a late one for
    // the floor.
    EXPECT_EQ(monsterLog->log(), std::vector<std::string>{"hit Player"});
    EXPECT_EQ(playerLog->Count("hit Monster"), 1);
}

TEST_F(Controller, CopiesCarryTheSettingsButNotTheWorldState) {
    CharacterController* cc = MakePlayer(scene());
    // Values other than the defaults, so that a copy built with fresh settings would be told
    // apart.
    cc->stepOffset = 0.4f;
    cc->radius = 0.3f;
    Walk(*this, cc, {}, 0.2f);
    GameObject* copy =
        scene().Instantiate(*cc->gameObject(), Vector3{5, kRestY - 0.2f, 0}, Quaternion::identity());
    auto* cc2 = copy->GetComponent<CharacterController>();
    ASSERT_NE(cc2, nullptr);
    EXPECT_EQ(cc2->stepOffset, 0.4f);
    EXPECT_EQ(cc2->radius, 0.3f);
    EXPECT_TRUE(cc2->inWorld());
    // Checked before the copy's first move: being grounded is found by moving and must not come
    // over from the original.
    EXPECT_FALSE(cc2->isGrounded());
    Walk(*this, cc2, {}, 0.5f);
    EXPECT_TRUE(cc2->isGrounded());
    RaycastHit hit;
    // Looking straight down at x = 5, the ray must meet the copy before the floor, which shows
    // that the copy has a collider of its own at its new place.
    ASSERT_TRUE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.collider, cc2);
}

using Bodies = test::EngineTest;

TEST_F(Bodies, DynamicBodiesFallAndRestFrozenAxesHold) {
    AddBox(scene(), "Floor", {0, -0.5f, 0}, {40, 1, 40});
    BoxCollider* crate = AddBox(scene(), "Crate", {0, 3, 0}, {1, 1, 1});
    auto* rb = crate->gameObject()->AddComponent<Rigidbody>();
    rb->velocity = {1, 0, 0};
    BoxCollider* held = AddBox(scene(), "Held", {5, 3, 0}, {1, 1, 1});
    auto* frozen = held->gameObject()->AddComponent<Rigidbody>();
    // X and Z stay free, so the body must drift along z while gravity and the spin set below have
    // no effect on it.
    frozen->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
    frozen->velocity = {0, 0, 2};
    frozen->angularVelocity = {0, 3, 0};
    Frames(120);
    Vector3 p = crate->transform()->position();
    // The crate's half height is 0.5, so this is its centre when the underside just touches the
    // floor.
    EXPECT_NEAR(p.y, 0.5f, 0.01f);  // resting on the floor, not in it
    EXPECT_GT(p.x, 1.5f);           // slid along while falling
    EXPECT_NEAR(held->transform()->position().y, 3.0f, 1e-4f);
    EXPECT_GT(held->transform()->position().z, 3.0f);
    EXPECT_NEAR(Quaternion::Angle(held->transform()->rotation(), Quaternion::identity()), 0.0f, 1e-3f);
    // Frozen while still drifting along z: the position must then hold exactly, with no leftover
    // motion.
    frozen->constraints = RigidbodyConstraints::FreezeAll;
    Vector3 before = held->transform()->position();
    Frames(30);
    EXPECT_EQ(held->transform()->position(), before);
}

}  // namespace
}  // namespace nyx
