// Where on the screen a cone of light can show: every point inside the cone lands in the
// rectangle, and the rectangle stays small enough to be worth drawing apart.
#include "platform/render/LightCone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace nyx {
namespace {

constexpr int kW = 320, kH = 180;

Mat4 ViewProj(Vector3 eye, Quaternion look) {
    return Mat4::Perspective(65, static_cast<float>(kW) / kH, 0.3f, 60) * Mat4::View(eye, look);
}

/// Pixel of a world point, or false when it lies behind the eye.
bool PixelOf(const Mat4& vp, Vector3 p, float& x, float& y) {
    float c[4];
    vp.Transform4(p, c);
    if (c[3] <= 1e-3f) return false;
    x = (c[0] / c[3] + 1) * 0.5f * kW;
    y = (c[1] / c[3] + 1) * 0.5f * kH;
    return true;
}

struct Case {
    const char* name;
    Vector3 eye;
    Quaternion look;
    Vector3 apex, axis;
    float half, length;
    // What the rectangle must be: the whole view, nothing, or a part of at most `maxShare`.
    enum { Part, Whole, Nothing } expect;
    double maxShare;
};

TEST(LightCone, EveryPointInsideTheConeIsInsideItsRectangle) {
    const Quaternion ahead = Quaternion::identity();
    const Case cases[] = {
        // The flashlight in the hand, a little below, right of and behind the eye, pointing ahead.
        {"hand", {0, 1.6f, 0}, ahead, {0.22f, 1.45f, -0.1f}, {0, 0, 1}, 24, 18, Case::Part, 0.7},
        // The same lamp seen while the player looks down and to the side.
        {"turned",
         {0, 1.6f, 0},
         Quaternion::Euler(25, 35, 0),
         {0.1f, 1.4f, 0.05f},
         Quaternion::Euler(20, 30, 0) * Vector3{0, 0, 1},
         24,
         18,
         Case::Part,
         0.8},
        // A lamp across the room shining at the wall beside the view.
        {"across", {0, 1.6f, 0}, ahead, {-3, 2.5f, 6}, {-1, -0.3f, 0.2f}, 30, 5, Case::Part, 0.5},
        // Held just before the eye, shining across it: its glow starts nearer than the near plane.
        {"close", {0, 1.6f, 0}, ahead, {0.05f, 1.6f, 0.1f}, {1, 0, 0.2f}, 20, 3, Case::Part, 1.0},
        // Behind the player, shining away.
        {"behind", {0, 1.6f, 0}, ahead, {0, 1.6f, -1}, {0, 0, -1}, 24, 18, Case::Nothing, 0},
        // The eye inside the beam.
        {"inside", {0, 1.6f, 0}, ahead, {0, 1.6f, -1}, {0, 0, 1}, 30, 18, Case::Whole, 0},
        // Far off to the side, out of the view.
        {"aside", {0, 1.6f, 0}, ahead, {40, 1.6f, 5}, {1, 0, 0}, 20, 10, Case::Nothing, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mat4 vp = ViewProj(c.eye, c.look);
        PixelRect r = ConeOnScreen(vp, kW, kH, c.apex, c.axis, c.half, c.length);
        double share = static_cast<double>(r.Area()) / (kW * kH);
        switch (c.expect) {
            case Case::Whole:
                EXPECT_EQ(r.Area(), static_cast<long>(kW) * kH);
                break;
            case Case::Nothing:
                EXPECT_TRUE(r.Empty()) << r.x0 << " " << r.y0 << " " << r.x1 << " " << r.y1;
                break;
            case Case::Part:
                EXPECT_GT(share, 0.02);
                EXPECT_LT(share, c.maxShare);
                break;
        }
        // Points all through the cone, out to its rim and its end, that the eye can see.
        Vector3 axis = c.axis.normalized();
        Vector3 side =
            Vector3::Cross(axis, std::fabs(axis.y) < 0.9f ? Vector3::up() : Vector3::right()).normalized();
        Vector3 up = Vector3::Cross(side, axis);
        int seen = 0;
        for (int i = 0; i <= 40; ++i)
            for (int a = 0; a < 24; ++a)
                for (float off : {0.0f, 0.5f, 1.0f}) {  // of the half angle
                    float dist = c.length * static_cast<float>(i) / 40;
                    float ang = c.half * off * kDeg2Rad, turn = 6.2831853f * static_cast<float>(a) / 24;
                    Vector3 dir =
                        axis * std::cos(ang) + (side * std::cos(turn) + up * std::sin(turn)) * std::sin(ang);
                    float x = 0, y = 0;
                    if (!PixelOf(vp, c.apex + dir * dist, x, y) || x < 0 || y < 0 || x >= kW || y >= kH)
                        continue;
                    ++seen;
                    ASSERT_TRUE(x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1)
                        << "point at " << dist << " m, " << c.half * off << " degrees off the axis, pixel "
                        << x << ", " << y << " outside " << r.x0 << " " << r.y0 << " " << r.x1 << " " << r.y1;
                }
        if (c.expect == Case::Nothing) {
            EXPECT_EQ(seen, 0);
        } else {
            EXPECT_GT(seen, 20);
        }
    }
}

// A light is left out of the programs that draw surfaces it cannot reach: it must never be left out
// of one it lights (that would show as a missing patch of light), and should be for what lies
// clearly beyond its range or beside its cone.
TEST(LightReach, LeavesOutOnlyWhatLiesBeyondTheRangeOrOutsideTheCone) {
    const Vector3 at{1, 2, 3};
    const LightReach lamp = LightReach::Point(at, 5);
    const LightReach spot = LightReach::Spot(at, 10, {0, 0, 2}, 30);  // the axis need not be unit length
    struct Box {
        const char* name;
        const LightReach& light;
        Bounds where;
        bool reached;
    } cases[] = {
        {"lamp: around it", lamp, Bounds(at, {1, 1, 1}), true},
        {"lamp: a wall just inside the range", lamp, Bounds(at + Vector3{4.9f, 0, 0}, {0.1f, 3, 3}), true},
        {"lamp: the corner of a cube around the range", lamp,
         Bounds(at + Vector3{4.5f, 4.5f, 0}, {0.3f, 0.3f, 0.3f}), false},
        {"lamp: beyond the range", lamp, Bounds(at + Vector3{0, 0, -6}, {0.5f, 0.5f, 0.5f}), false},
        {"spot: ahead on the axis", spot, Bounds(at + Vector3{0, 0, 6}, {0.2f, 0.2f, 0.2f}), true},
        {"spot: the apex inside a large box", spot, Bounds(at + Vector3{0, 0, -1}, {2, 2, 2}), true},
        {"spot: a big box across the cone's side", spot, Bounds(at + Vector3{4, 0, 5}, {2, 2, 2}), true},
        {"spot: behind the lamp", spot, Bounds(at + Vector3{0, 0, -4}, {0.5f, 0.5f, 0.5f}), false},
        {"spot: beside the cone", spot, Bounds(at + Vector3{5, 0, 2}, {0.5f, 0.5f, 0.5f}), false},
        {"spot: ahead beyond the range", spot, Bounds(at + Vector3{0, 0, 11}, {0.5f, 0.5f, 0.5f}), false},
    };
    for (const Box& c : cases)
        EXPECT_EQ(c.light.Reaches(c.where), c.reached) << c.name;

    // Small boxes around points the light does light (within the range and the cone, as the
    // programs compute it) are all reached, wide and narrow cones alike.
    for (float half : {10.0f, 30.0f, 60.0f, 89.0f}) {
        SCOPED_TRACE(half);
        const Vector3 axis = Vector3{0.3f, -0.4f, 1}.normalized();
        const LightReach r = LightReach::Spot(at, 8, axis, half);
        unsigned seed = 7;
        auto next = [&] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2 - 1;
        };
        int lit = 0;
        for (int i = 0; i < 20000; ++i) {
            const Vector3 p = at + Vector3{next(), next(), next()} * 9;
            const Vector3 d = p - at;
            const float dist = d.magnitude();
            if (dist >= 8 || Vector3::Dot(d, axis) <= std::cos(half * kDeg2Rad) * dist) continue;
            ++lit;
            ASSERT_TRUE(r.Reaches(Bounds(p + Vector3{0.05f, -0.05f, 0.02f}, {0.1f, 0.1f, 0.1f})))
                << p.x << " " << p.y << " " << p.z;
        }
        EXPECT_GT(lit, 50);
    }
}

}  // namespace
}  // namespace nyx
