// The renderer on Mesa through SDL's offscreen driver: the first frame of a dark room lit by the
// flashlight, and what the lit picture is made of.
#include <gtest/gtest.h>

#include "platform/render/RenderFixture.h"

namespace nyx {
namespace {

using Render = test::RenderTest;

TEST_F(Render, TheFlashlightLightsTheRoomItPointsAt) {
    BuildRoom();
    test::Picture p = Snap();
    ASSERT_EQ(p.w, 320);
    SavePicture("room.png");
    double centre = p.Mean(0.4, 0.4, 0.6, 0.6);
    double corners =
        (p.Mean(0, 0, 0.1, 0.1) + p.Mean(0.9, 0, 1, 0.1) + p.Mean(0, 0.9, 0.1, 1) + p.Mean(0.9, 0.9, 1, 1)) /
        4;
    EXPECT_GT(p.Mean(0, 0, 1, 1), 3);  // not black
    EXPECT_GT(p.StdDev(), 5);          // not uniform
    EXPECT_GT(centre, corners * 2 + 10) << "centre " << centre << " corners " << corners;
}

}  // namespace
}  // namespace nyx
