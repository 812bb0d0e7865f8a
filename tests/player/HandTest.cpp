/*
 * Runs the player's hand and stairs components frame by frame in a small room and checks the state
 * they reach. The fixture puts a trigger sphere, a resting point and the hand at the same place;
 * boxes moved into and out of the sphere make FlashlightTrigger draw the hand back or let it
 * return. The hand eases towards its goal, so tests run a few frames to see it start and about
 * sixty to see it arrive. The stairs and sway tests build their own objects and use the fixture
 * for its room, player and input.
 */
#include <gtest/gtest.h>

#include <array>

#include "PlayerRoom.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "player/FlashlightTrigger.h"
#include "player/Hand_sway.h"
#include "player/Stairs.h"

namespace nyx {
namespace {

/// The hand's trigger volume (a kinematic body) at (0, 1.5, 5), its resting point there facing +z.
class Hand : public test::PlayerRoom {
protected:
    void SetUp() override {
        PlayerRoom::SetUp();
        GameObject* volume = scene().CreateGameObject("HandTrigger");
        volume->transform()->SetPosition({0, 1.5f, 5});
        auto* sphere = volume->AddComponent<SphereCollider>();
        sphere->radius = 0.3f;
        sphere->isTrigger = true;
        volume->AddComponent<Rigidbody>()->isKinematic = true;
        trigger = volume->AddComponent<FlashlightTrigger>();
        GameObject* rest = scene().CreateGameObject("HandPoint");
        rest->transform()->SetPosition({0, 1.5f, 5});
        trigger->handPoint = rest->transform();
        trigger->hand = scene().CreateGameObject("HandFlashlight")->transform();
        trigger->hand->SetPosition({0, 1.5f, 5});
        // Lets the new bodies and components settle before a test adds anything that touches the
        // sphere.
        Frames(2);
    }
    // The hand faces +z, so a lower z is further back and the result is positive when it has been
    // drawn in.
    float Back() const { return 5 - trigger->hand->position().z; }
    FlashlightTrigger* trigger = nullptr;
};

TEST_F(Hand, AWallDrawsItBackAndItComesForwardOnceTheWallHasLeft) {
    // The wall's near face is at 5.5 - 0.25 = 5.25 and the sphere reaches 5.3, so they overlap
    // slightly.
    BoxCollider* wall = test::Box(scene(), "Bookshelf", {0, 1.5f, 5.5f}, {2, 2, 0.5f});
    Frames(2);
    EXPECT_TRUE(trigger->isHandBack);
    EXPECT_GT(Back(), 0.0f);
    EXPECT_LT(Back(), 0.1f) << "about a tenth of the way a frame";
    Frames(60);
    // At a tenth of the remaining way a frame, 0.3 * 0.9^60 is about 0.0005, well inside the
    // tolerance.
    EXPECT_NEAR(Back(), 0.3f, 0.002f);
    wall->transform()->SetPosition({0, 1.5f, 20});
    Frames(60);
    EXPECT_FALSE(trigger->isHandBack);
    EXPECT_TRUE(trigger->triggers.empty());
    EXPECT_NEAR(Back(), 0.0f, 0.002f);

    // After the player's death the hand stays back even when everything has left.
    trigger->playerDied = true;
    // Called directly because no wall is touching the sphere now. The wall then enters and leaves
    // once more, so the exit is handled with playerDied set.
    trigger->MoveHandBack();
    Frames(60);
    wall->transform()->SetPosition({0, 1.5f, 5.5f});
    Frames(2);
    wall->transform()->SetPosition({0, 1.5f, 20});
    Frames(60);
    EXPECT_TRUE(trigger->isHandBack);
    EXPECT_NEAR(Back(), 0.3f, 0.002f);
}

TEST_F(Hand, TheIgnoredObjectsNeverMoveIt) {
    const std::array<const char*, 8> names{
        "MonsterPosition",    "Player", "PlayerVision",      "Floor1Trigger", "Floor2Trigger",
        "GameSuccessTrigger", "Stairs", "StairsEvilCollider"};
    for (const char* name : names)
        test::Box(scene(), name, {0, 1.5f, 5}, {1, 1, 1}, true);
    Frames(30);
    EXPECT_FALSE(trigger->isHandBack);
    EXPECT_TRUE(trigger->triggers.empty());
    // Exact on purpose: the hand must not have moved at all, not even to come back.
    EXPECT_EQ(Back(), 0.0f);
    // It begins with the listed "Stairs", so names have to match as a whole.
    test::Box(scene(), "Stairs rail", {0, 1.5f, 5}, {1, 1, 1});  // a name that is not on the list
    Frames(2);
    EXPECT_TRUE(trigger->isHandBack);
}

TEST_F(Hand, StairsVolumeMarksThePlayerWhileTheBoundsOverlap) {
    // Not tagged "Stairs", so only the Stairs component tells the player.
    BoxCollider* steps = test::Box(scene(), "Steps", {3, 1, 0}, {2, 2, 2}, true);
    steps->gameObject()->AddComponent<Stairs>();
    Frames(2);
    EXPECT_FALSE(player->onStairs);
    Place({2.2f, test::kStandY, 0});  // half on the volume
    Frames(1);
    EXPECT_TRUE(player->onStairs);
    Place({0, test::kStandY, 0});
    Frames(1);
    EXPECT_FALSE(player->onStairs) << "the player clears it; the stairs only set it";
}

TEST_F(Hand, SwayTiltsAgainstSidewaysMovement) {
    auto* sway = scene().CreateGameObject("Arm")->AddComponent<Hand_sway>();
    // Switches the mouse tilt off, leaving the stick's sideways tilt alone.
    sway->maxAmountRotation = 0;
    Input::SetStick(0, {1, 0});  // full right on "Horizontal"
    Frames(1);
    EXPECT_LT(sway->currentLerpTime, sway->lerpTime);
    Frames(120);
    // The timer stops at lerpTime instead of running on through the 120 frames.
    EXPECT_FLOAT_EQ(sway->currentLerpTime, sway->lerpTime);
    // A tilt of -18 degrees reads back as 342, since Euler angles are given from 0 to 360.
    EXPECT_NEAR(sway->transform()->localEulerAngles().z, 360 - 18, 0.01f);
    EXPECT_NEAR(sway->transform()->localEulerAngles().x, 0, 0.01f);

    // Mouse movement tilts it too, within the largest tilt.
    Input::SetStick(0, {});
    sway->maxAmountRotation = 5;
    for (int i = 0; i < 60; ++i) {
        // Queued again for every frame, as one movement would not hold the tilt.
        Input::QueueMouseMove({0, 0}, {0, 100});  // 10 units of "Mouse Y" a frame
        Frames(1);
    }
    EXPECT_NEAR(sway->transform()->localEulerAngles().x, 360 - 5, 0.01f);
}

}  // namespace
}  // namespace nyx
