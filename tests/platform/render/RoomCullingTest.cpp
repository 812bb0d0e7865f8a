// What a view sees of two rooms joined by a door and a third behind a plain wall: things behind
// walls are left out, things through the door are kept, and nothing is left out when the camera
// stands outside the rooms or its near plane reaches into a wall.
#include "platform/render/RoomCulling.h"

#include <gtest/gtest.h>

#include "platform/core/EngineFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderView.h"

namespace nyx {
namespace {

class RoomCullingTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A: x -3..3, B east of it past a wall 0.2 thick, C north of A past a wall without a door.
        Cell("A", {0, 1.5f, 0}, {6, 3, 6});
        Cell("B", {6.2f, 1.5f, 0}, {6, 3, 6});
        Cell("C", {0, 1.5f, 6.2f}, {6, 3, 6});
        GameObject* door = scene().CreateGameObject("Door");
        door->transform()->SetPosition({3.1f, 1.2f, 0});
        door->AddComponent<VisibilityPortal>()->size = {0.2f, 2.4f, 1.2f};
        GameObject* cam = scene().CreateGameObject("Camera");
        camera_ = cam->AddComponent<Camera>();
        camera_->nearClipPlane = 0.3f;
        rooms_.Collect(scene());
    }
    void Cell(const char* name, Vector3 at, Vector3 size) {
        GameObject* go = scene().CreateGameObject(name);
        go->transform()->SetPosition(at);
        go->AddComponent<VisibilityCell>()->size = size;
    }
    /// The camera at `at` looking along `yaw` (0 north, 90 east), as the renderer sees it.
    void Look(Vector3 at, float yaw) {
        camera_->transform()->SetPosition(at);
        camera_->transform()->SetEulerAngles({0, yaw, 0});
        rooms_.See(RenderView::ForCamera(*camera_, 0, 320, 180));
    }
    static Bounds Thing(Vector3 at) { return Bounds(at, {0.4f, 0.4f, 0.4f}); }

    Camera* camera_ = nullptr;
    RoomCulling rooms_;
};

TEST_F(RoomCullingTest, WhatLiesBehindWallsIsLeftOutAndWhatShowsThroughTheDoorIsKept) {
    ASSERT_EQ(rooms_.cellCount(), 3u);
    const Vector3 eye{0, 1.6f, 0};
    struct Case {
        const char* what;
        float yaw;
        Vector3 at;
        bool seen;
    } cases[] = {
        {"in the camera's room", 90, {2, 1, 1.5f}, true},
        {"through the door", 90, {6, 1.2f, 0}, true},
        {"in the next room, beside the door's view", 90, {5, 1, -2.4f}, false},
        {"in a room behind a wall without a door", 0, {0, 1, 6}, false},
        {"past the far room, outside every room", 90, {12, 1.2f, 0}, false},
    };
    for (const Case& c : cases) {
        Look(eye, c.yaw);
        EXPECT_TRUE(rooms_.active()) << c.what;
        EXPECT_EQ(rooms_.Sees(Thing(c.at)), c.seen) << c.what;
    }
    Look(eye, 90);
    EXPECT_EQ(rooms_.cellsSeen(), 2);  // A and B
}

TEST_F(RoomCullingTest, NothingIsLeftOutWhenTheViewMayReachPastTheRooms) {
    const Bounds behindWall = Thing({0, 1, 6});
    struct Case {
        const char* what;
        Vector3 eye;
        float yaw;
    } cases[] = {
        {"the camera outside every room", {-10, 1.6f, 0}, 90},
        {"the near plane reaching into the wall", {0, 1.6f, 2.85f}, 0},
    };
    for (const Case& c : cases) {
        Look(c.eye, c.yaw);
        EXPECT_FALSE(rooms_.active()) << c.what;
        EXPECT_TRUE(rooms_.Sees(behindWall)) << c.what;
    }
    // Standing in the doorway sees both rooms whole.
    Look({3.1f, 1.6f, 0}, 0);
    EXPECT_TRUE(rooms_.active());
    EXPECT_TRUE(rooms_.Sees(Thing({5, 1, 2.4f})));
    rooms_.enabled = false;
    Look({0, 1.6f, 0}, 0);
    EXPECT_TRUE(rooms_.Sees(behindWall)) << "switched off";
}

}  // namespace
}  // namespace nyx
