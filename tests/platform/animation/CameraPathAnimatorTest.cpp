/*
 * Plays a camera path of points and rotations over a given time and follows the moved object frame
 * by frame. The fixture supplies a tagged camera and a three-point path; the tests call Play, step
 * frames, and compare positions with the points. Without a target of its own the path moves the
 * main camera, otherwise only its target. Editing the points, paths without length in time and
 * empty paths are covered as well.
 */
#include <gtest/gtest.h>

#include "platform/animation/CameraPathAnimator.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/Log.h"

namespace nyx {
namespace {

class CameraPath : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        Log::ClearHistory();
        camera = scene().CreateGameObject("Main Camera");
        // The path gets no target here, so this tag is what leads it to the camera.
        camera->tag = "MainCamera";
        path = scene().CreateGameObject("Path")->AddComponent<CameraPathAnimator>();
        // The points form a right angle with two sides of 4, so cutting the corner would show as a
        // miss of the middle point.
        path->SetPoint(0, {0, 1, 0}, Quaternion::identity());
        path->SetPoint(1, {4, 1, 0}, Quaternion::Euler(0, 90, 0));
        path->SetPoint(2, {4, 1, 4}, Quaternion::Euler(30, 180, 0));
    }
    Vector3 Pos() const { return camera->transform()->position(); }
    GameObject* camera = nullptr;
    CameraPathAnimator* path = nullptr;
};

TEST_F(CameraPath, LeavesTheFirstPointPassesTheMiddleAndArrivesAtTheEndOfTheTime) {
    path->Play(1.0f);  // 60 frames
    // Play places the camera on the first point straight away, before a frame has run.
    EXPECT_LT(Vector3::Distance(Pos(), {0, 1, 0}), 1e-5f);
    float closestToMiddle = 1e9f;
    Vector3 previous = Pos();
    for (int f = 1; f <= 59; ++f) {
        Frames(1);
        ASSERT_TRUE(path->isPlaying()) << "frame " << f;
        closestToMiddle = std::min(closestToMiddle, Vector3::Distance(Pos(), {4, 1, 0}));
        // The straight sides add up to 8 units in 60 frames, about 0.13 a frame, so 0.5 leaves
        // room for easing but not for a skip.
        EXPECT_LT(Vector3::Distance(Pos(), previous), 0.5f) << "no jumps, frame " << f;
        previous = Pos();
    }
    // Positions are seen only once a frame, so the nearest one may lie beside the point by part of
    // a frame's travel.
    EXPECT_LT(closestToMiddle, 0.15f);
    Frames(1);
    EXPECT_FALSE(path->isPlaying());
    EXPECT_LT(Vector3::Distance(Pos(), {4, 1, 4}), 1e-5f);
    EXPECT_LT(Quaternion::Angle(camera->transform()->rotation(), Quaternion::Euler(30, 180, 0)), 0.01f);
    Frames(30);  // stays at the end
    EXPECT_LT(Vector3::Distance(Pos(), {4, 1, 4}), 1e-5f);
}

TEST_F(CameraPath, WaitsWhileSwitchedOffAndMovesItsOwnTargetWhenGivenOne) {
    GameObject* other = scene().CreateGameObject("Prop");
    path->target = other->transform();
    path->SetEnabled(false);
    path->Play(0.5f);
    // Twice the playing time passes while the path is off. It must still be waiting, and the 30
    // frames after switching on have to be enough for the whole path.
    Frames(60);
    EXPECT_TRUE(path->isPlaying());
    EXPECT_EQ(camera->transform()->position(), Vector3{});
    path->SetEnabled(true);
    Frames(30);
    EXPECT_FALSE(path->isPlaying());
    EXPECT_LT(Vector3::Distance(other->transform()->position(), {4, 1, 4}), 1e-5f);
}

TEST_F(CameraPath, SetPointKeepsTheRestOfAScenePathAndDegenerateRuns) {
    // The game writes the first point of a longer scene path; the rest stays.
    path->SetPoint(0, {1, 1, 1}, Quaternion::Euler(0, 45, 0));
    EXPECT_EQ(path->pointCount(), 3);
    EXPECT_EQ(path->points[2], (Vector3{4, 1, 4}));
    EXPECT_LT(Quaternion::Angle(path->Point(0).rotation, Quaternion::Euler(0, 45, 0)), 0.01f);
    path->SetPoint(4, {9, 9, 9}, Quaternion::identity());
    ASSERT_EQ(path->pointCount(), 5);
    // Setting index 4 on three points creates index 3 as well, as a copy of the old last point,
    // and the rotations grow along with it.
    EXPECT_EQ(path->points[3], (Vector3{4, 1, 4})) << "a gap is filled with the last point";
    EXPECT_EQ(path->rotations.size(), 5u);

    // An even pace: half the time, half the way along a straight two-point path.
    path->points = {{0, 0, 0}, {10, 0, 0}};
    // Fewer rotations than points is allowed: the path still plays.
    path->rotations = {};
    path->curve = "Linear";
    path->Play(1);
    Frames(30);
    // One frame covers 10/60, about 0.17, so the tolerance allows a single frame of difference.
    EXPECT_NEAR(Pos().x, 5, 0.2f);

    // No time: at the last point at once. No points: a warning and nothing moves.
    path->Play(0);
    EXPECT_FALSE(path->isPlaying());
    EXPECT_EQ(Pos(), (Vector3{10, 0, 0}));
    path->points.clear();
    path->Play(2);
    EXPECT_FALSE(path->isPlaying());
    EXPECT_TRUE(Log::Contains("has no points"));
    path->SetPoint(-1, {}, Quaternion::identity());
    EXPECT_TRUE(Log::Contains("negative point index"));
}

}  // namespace
}  // namespace nyx
