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
        camera->tag = "MainCamera";
        path = scene().CreateGameObject("Path")->AddComponent<CameraPathAnimator>();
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
    EXPECT_LT(Vector3::Distance(Pos(), {0, 1, 0}), 1e-5f);
    float closestToMiddle = 1e9f;
    Vector3 previous = Pos();
    for (int f = 1; f <= 59; ++f) {
        Frames(1);
        ASSERT_TRUE(path->isPlaying()) << "frame " << f;
        closestToMiddle = std::min(closestToMiddle, Vector3::Distance(Pos(), {4, 1, 0}));
        EXPECT_LT(Vector3::Distance(Pos(), previous), 0.5f) << "no jumps, frame " << f;
        previous = Pos();
    }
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
    path->animationObject = other->transform();
    path->SetEnabled(false);
    path->Play(0.5f);
    Frames(60);
    EXPECT_TRUE(path->isPlaying());
    EXPECT_EQ(camera->transform()->position(), Vector3{});
    path->SetEnabled(true);
    Frames(30);
    EXPECT_FALSE(path->isPlaying());
    EXPECT_LT(Vector3::Distance(other->transform()->position(), {4, 1, 4}), 1e-5f);
}

TEST_F(CameraPath, ScenePointsSetPointAndDegenerateRuns) {
    GameObject* go = scene().CreateGameObject("Scene path");
    auto made = std::make_unique<CameraPathAnimator>();
    made->pointPositions = {{1, 2, 3}, {5, 2, 3}};
    made->pointRotations = {{0, 0, 0}, {0, 90, 0}};
    auto* fromScene = static_cast<CameraPathAnimator*>(go->AddComponent(std::move(made)));
    ASSERT_EQ(fromScene->pointCount(), 2);
    EXPECT_EQ(fromScene->points[1].position, (Vector3{5, 2, 3}));

    // The game writes the first point of a longer scene path; the rest stays.
    fromScene->SetPoint(0, {0, 0, 0}, Quaternion::identity());
    EXPECT_EQ(fromScene->pointCount(), 2);
    fromScene->SetPoint(3, {9, 9, 9}, Quaternion::identity());
    EXPECT_EQ(fromScene->pointCount(), 4);

    // No time: at the last point at once. No points: a warning and nothing moves.
    path->Play(0);
    EXPECT_FALSE(path->isPlaying());
    EXPECT_LT(Vector3::Distance(Pos(), {4, 1, 4}), 1e-5f);
    path->points.clear();
    path->Play(2);
    EXPECT_FALSE(path->isPlaying());
    EXPECT_TRUE(Log::Contains("has no points"));
    path->SetPoint(-1, {}, Quaternion::identity());
    EXPECT_TRUE(Log::Contains("negative point index"));
}

}  // namespace
}  // namespace nyx
