/*
 * Feeds the player stick or key input and measures what comes out: speed, heading, camera height,
 * step timing and the walking flag. Stick input passes from the joystick through the input handler
 * to the player, so the tests let two frames go by after pushing it before they judge the motion.
 * SpeedOver then advances the game itself and averages over the distance covered. Time moves in
 * frames of 1/60 s, which is why the step intervals have a tolerance of one frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PlayerRoom.h"

namespace nyx {
namespace {

using PlayerMove = test::PlayerRoom;

TEST_F(PlayerMove, DeadZonesGiveNothingOrFullSpeed) {
    struct Case {
        Vector2 input;
        float speed;      // units per second
        Vector3 heading;  // world direction (the body faces +z)
    };
    const float diagonal = 3.5f * std::sqrt(2.0f);
    const Case cases[] = {
        {{0, 0.09f}, 0, {}},
        {{0, 0.1f}, 3.5f, {0, 0, 1}},
        {{0, -0.1f}, 3.5f, {0, 0, -1}},
        {{0.3f, 0}, 0, {}},
        {{0.325f, 0}, 3.5f, {1, 0, 0}},
        {{-0.325f, 0}, 3.5f, {-1, 0, 0}},
        {{0.2f, 0.05f}, 0, {}},
        {{0.4f, 0.9f}, diagonal, Vector3{1, 0, 1}.normalized()},
    };
    Frames(2);
    for (const Case& c : cases) {
        Place({0, test::kStandY, 0});
        Stick(c.input);
        Frames(2);  // the input handler copies the joystick, the body gets going
        Vector3 dir;
        float v = SpeedOver(0.5f, &dir);
        EXPECT_NEAR(v, c.speed, 0.03f) << "input " << c.input.x << ", " << c.input.y;
        if (c.speed > 0) {
            EXPECT_GT(Vector3::Dot(dir, c.heading), 0.999f) << "input " << c.input.x << ", " << c.input.y;
            EXPECT_TRUE(player->walking);
        } else {
            EXPECT_FALSE(player->walking);
        }
        // The handler passes the stick on unchanged, even inside the dead zone; the cut comes
        // after it.
        EXPECT_EQ(handler->inputVector, c.input);
    }
}

TEST_F(PlayerMove, KeysMoveAndForwardAndRightWinOverTheirOpposites) {
    struct Case {
        std::vector<const char*> keys;
        Vector3 heading;
    };
    const Case cases[] = {
        {{"w"}, {0, 0, 1}},  {{"s"}, {0, 0, -1}},     {{"d"}, {1, 0, 0}},
        {{"a"}, {-1, 0, 0}}, {{"w", "s"}, {0, 0, 1}}, {{"d", "a"}, {1, 0, 0}},
    };
    Frames(2);
    for (const Case& c : cases) {
        Place({0, test::kStandY, 0});
        for (const char* k : c.keys)
            Input::QueueKey(k, true);
        Frames(2);
        Vector3 dir;
        EXPECT_NEAR(SpeedOver(0.5f, &dir), 3.5f, 0.03f) << c.keys.size() << " keys, first " << c.keys[0];
        EXPECT_GT(Vector3::Dot(dir, c.heading), 0.999f) << c.keys.size() << " keys, first " << c.keys[0];
        // Keys stay down until released, so each case lets go of its own and runs a frame before
        // the next.
        for (const char* k : c.keys)
            Input::QueueKey(k, false);
        Frames(1);
    }
}

TEST_F(PlayerMove, WalkingBobsTheCameraAndStepsEveryHalfSecond) {
    Frames(2);
    Stick({0, 1});
    std::vector<double> bobChanges, steps;
    float low = 10, high = -10;
    for (int f = 0; f < 150; ++f) {  // 2.5 s
        // The two fields hold times in milliseconds and change when a bob or a step happens, so
        // comparing them around one frame catches each event.
        double bob = player->lastStep, step = player->lastStepSound;
        Frames(1);
        if (player->lastStep != bob) bobChanges.push_back(player->lastStep);
        if (player->lastStepSound != step) steps.push_back(player->lastStepSound);
        // The first half second is left out, so the limits come from the settled swing.
        if (f > 30) {
            float eye = Cam()->position().y - Body()->position().y;
            low = std::min(low, eye);
            high = std::max(high, eye);
        }
        ASSERT_TRUE(player->walking) << "frame " << f;
    }
    EXPECT_NEAR(low, Player::kBobLow, 0.002f);
    EXPECT_NEAR(high, Player::kBobHigh, 0.002f);
    const double frameMs = 1000.0 / 60.0;
    ASSERT_GE(bobChanges.size(), 7u);
    // An event falls on the first frame at or after its interval, so a gap lies between 300 and
    // 316.7 ms. At that rate 2.5 s hold at least seven.
    for (size_t i = 1; i < bobChanges.size(); ++i) {
        EXPECT_GE(bobChanges[i] - bobChanges[i - 1], 300.0);
        EXPECT_LT(bobChanges[i] - bobChanges[i - 1], 300.0 + frameMs);
    }
    ASSERT_GE(steps.size(), 4u);
    for (size_t i = 1; i < steps.size(); ++i) {
        EXPECT_GE(steps[i] - steps[i - 1], 500.0);
        EXPECT_LT(steps[i] - steps[i - 1], 500.0 + frameMs);
    }
    EXPECT_TRUE(footsteps->isPlaying());
    // The camera follows the body across the floor.
    EXPECT_FLOAT_EQ(Cam()->position().x, Body()->position().x);
    EXPECT_FLOAT_EQ(Cam()->position().z, Body()->position().z);

    // Standing still: the camera at eye height at once, the footsteps stop, the bob restarts.
    Stick({});
    Frames(2);
    EXPECT_FALSE(player->walking);
    EXPECT_FLOAT_EQ(Cam()->position().y, Body()->position().y + Player::kEyeHeight);
    EXPECT_FALSE(footsteps->isPlaying());
    // Zero marks a bob that has not begun, which the last check of this test relies on.
    EXPECT_EQ(player->lastStep, 0);
    Stick({0, 1});
    Frames(2);
    EXPECT_NE(player->lastStep, 0) << "the bob starts again on the first step";
}

TEST_F(PlayerMove, StairsAreSlowerWithQuickerStepsAndNoBob) {
    // The volume lies over the flat floor, so the slower pace comes from the tag and not from a
    // slope. At 60 units long it contains the whole walk.
    test::Box(scene(), "Stairs", {0, 1, 0}, {4, 2, 60}, true, "Stairs");
    Frames(2);
    Stick({0, 1});
    Frames(2);
    EXPECT_TRUE(player->onStairs);
    std::vector<double> steps;
    for (int f = 0; f < 100; ++f) {
        double step = player->lastStepSound;
        Frames(1);
        if (player->lastStepSound != step) steps.push_back(player->lastStepSound);
        ASSERT_FLOAT_EQ(Cam()->position().y, Body()->position().y + Player::kEyeHeight) << "frame " << f;
    }
    EXPECT_NEAR(SpeedOver(0.5f), 3.5f / 1.5f, 0.03f);
    ASSERT_GE(steps.size(), 3u);
    for (size_t i = 1; i < steps.size(); ++i) {
        EXPECT_GE(steps[i] - steps[i - 1], 400.0);
        EXPECT_LT(steps[i] - steps[i - 1], 400.0 + 1000.0 / 60.0);
    }
    // Off the stairs (the volume is 4 wide): full speed again.
    Place({10, test::kStandY, 0});
    Frames(2);
    EXPECT_FALSE(player->onStairs);
    EXPECT_NEAR(SpeedOver(0.5f), 3.5f, 0.03f);
}

TEST_F(PlayerMove, PushingAgainstAWallIsNotWalking) {
    test::Box(scene(), "Wall", {0, 1.5f, 1.0f}, {6, 3, 1});  // face at z = 0.5
    Frames(2);
    Stick({0, 1});
    Frames(30);
    // The body stops when its radius meets the face; the extra 1e-3 is slack for the contact. The
    // stick is still pushed, so walking has to come from real progress and not from input.
    EXPECT_LT(Body()->position().z, 0.5f - controller->radius + 1e-3f);
    EXPECT_FALSE(player->walking);
    EXPECT_FALSE(footsteps->isPlaying());
}

TEST_F(PlayerMove, TheBodyTurnsToTheLookUnlessBlockedOrBeforeTheStart) {
    auto lookAt = [&](float yaw, float pitch) {
        touchPad->xAxisMovementRotation = yaw;
        touchPad->yAxisMovementRotation = pitch;
        Frames(30);  // the damped camera settles
    };
    Frames(2);
    // The camera takes both angles, the body only the yaw: a pitch of 20 must not tilt it.
    lookAt(90, 20);
    EXPECT_NEAR(Body()->eulerAngles().y, 90, 0.01f);
    EXPECT_NEAR(Body()->eulerAngles().x, 0, 0.01f);  // upright
    EXPECT_NEAR(player->cameraRotation.y, 90, 0.01f);
    // Forward is now +x.
    Stick({0, 1});
    Vector3 dir;
    Frames(2);
    SpeedOver(0.25f, &dir);
    EXPECT_GT(Vector3::Dot(dir, {1, 0, 0}), 0.999f);
    Stick({});
    Frames(1);

    struct Case {
        bool blocked, started;
    };
    // Each case sets one of the two conditions alone, so either must hold the body by itself.
    for (Case c : {Case{true, true}, Case{false, false}}) {
        player->blocked = c.blocked;
        player->gameStarted = c.started;
        Vector3 at = Body()->position(), camAt = Cam()->position();
        Stick({0, 1});
        lookAt(200, 0);
        EXPECT_NEAR(Cam()->eulerAngles().y, 200, 0.01f) << "the camera still turns";
        EXPECT_EQ(Body()->position(), at);
        EXPECT_EQ(Cam()->position(), camAt);
        EXPECT_NEAR(Body()->eulerAngles().y, 90, 0.01f);
        // With both flags restored the body turns back to 90, the heading the next case expects.
        player->blocked = false;
        player->gameStarted = true;
        Stick({});
        lookAt(90, 0);
    }
}

}  // namespace
}  // namespace nyx
