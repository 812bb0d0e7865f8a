// The mini-game's arithmetic: closeness to the sweet spot, the pointer's mapping onto the
// lockpick's travel and the lockpick's angle read back as a position.
#include <gtest/gtest.h>

#include "lockpick/LockMath.h"

namespace nyx {
namespace {

TEST(LockpickMath, ClosenessRisesAcrossTheFeatheringAndIsOneInsideTheSweetSpot) {
    struct Case {
        float position, min, max, feathering, closeness;
    };
    const Case cases[] = {
        // The sweet spot [0.4, 0.7] with feathering 0.1.
        {0.35f, 0.4f, 0.7f, 0.1f, 0.5f},
        {0.5f, 0.4f, 0.7f, 0.1f, 1},
        {0.75f, 0.4f, 0.7f, 0.1f, 0.5f},
        {0.3f, 0.4f, 0.7f, 0.1f, 0},
        {0.8f, 0.4f, 0.7f, 0.1f, 0},
        {0.4f, 0.4f, 0.7f, 0.1f, 1},
        {0.7f, 0.4f, 0.7f, 0.1f, 1},
        {0.32f, 0.4f, 0.7f, 0.1f, 0.2f},
        {0.0f, 0.4f, 0.7f, 0.1f, 0},
        // Without feathering only inside or outside.
        {0.39f, 0.4f, 0.7f, 0, 0},
        {0.4f, 0.4f, 0.7f, 0, 1},
        {0.71f, 0.4f, 0.7f, 0, 0},
        // A sweet spot that starts at the far left end.
        {0.0f, 0.0f, 0.3f, 0.2f, 1},
        {0.4f, 0.0f, 0.3f, 0.2f, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SweetSpotCloseness(c.position, c.min, c.max, c.feathering), c.closeness, 1e-5f)
            << "position " << c.position << " in [" << c.min << ", " << c.max << "] feathering "
            << c.feathering;
}

TEST(LockpickMath, PointerPositionMapsTheCentredScreenAreaOntoTheTravel) {
    const float w = 1280;
    struct Case {
        float x, screenArea, angle;
    };
    const Case cases[] = {
        {0, 1, -90},     {640, 1, 0},      {1280, 1, 90},  {320, 1, -45},    {320, 0.5f, -90}, {640, 0.5f, 0},
        {960, 0.5f, 90}, {480, 0.5f, -45}, {0, 0.5f, -90}, {1280, 0.5f, 90}, {-50, 1, -90},    {5000, 1, 90},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PickAngleForPointer(c.x, w, c.screenArea), c.angle, 1e-3f)
            << "x " << c.x << " with screenArea " << c.screenArea;
    for (float area : {0.5f, 0.75f, 1.0f})
        EXPECT_FLOAT_EQ(PickAngleForPointer(0, w, area), -90) << area;
}

TEST(LockpickMath, LockpickAngleReadsBackAsAPosition) {
    struct Case {
        float y, position;
    };
    const Case cases[] = {{270, 0},
                          {0, 0.5f},
                          {90, 1},
                          {315, 0.25f},
                          {45, 0.75f},
                          // Read-back noise at the ends stays at the ends.
                          {90.0001f, 1},
                          {269.9999f, 0},
                          {359.9999f, 0.5f}};
    for (const Case& c : cases)
        EXPECT_NEAR(PickPositionForAngle(c.y), c.position, 1e-5f) << "y " << c.y;
}

}  // namespace
}  // namespace nyx
