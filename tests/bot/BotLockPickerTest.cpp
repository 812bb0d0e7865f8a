// The bot's choice of pick positions, played against the lock's own arithmetic: whatever the sweet
// spot of a container, the bot finds it in a few tries, reading only how far the rod would turn
// (a turn too short to read counts as none); and its reading of a rod that slows down.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "bot/BotLockPicker.h"
#include "lockpick/LockMath.h"

namespace nyx {
namespace {

constexpr float kWidth = 0.3f;       // every container's sweet spot
constexpr float kFeathering = 0.1f;  // the level's lock
constexpr float kMaxReach = 0.75f;   // the tap area ends there on the level's screen
constexpr float kFaint = 0.12f;      // a rod stopping this short hurts the pick before it slows

// Tries until the rod would turn all the way; returns the number of tries.
int TriesToOpen(float min) {
    std::vector<std::pair<float, float>> answers;
    for (int tries = 1; tries <= 12; ++tries) {
        float p = BotLockPicker::NextPosition(answers, kMaxReach);
        EXPECT_GE(p, 0.0f);
        EXPECT_LE(p, kMaxReach);
        float turned = SweetSpotCloseness(p, min, min + kWidth, kFeathering);
        if (turned >= 1.0f) return tries;
        answers.push_back({p, turned < kFaint ? 0.0f : turned});
    }
    return 99;
}

TEST(BotLockPicker, FindsEverySweetSpotInAFewTries) {
    // Sweet spots from the far left to the far right of what the lock draws (0 .. 0.7).
    int worst = 0;
    for (int k = 0; k <= 70; ++k) {
        float min = k / 100.0f;
        int tries = TriesToOpen(min);
        EXPECT_LE(tries, 3) << "sweet spot from " << min;
        worst = std::max(worst, tries);
    }
    EXPECT_GE(worst, 2);  // the table does reach spots the first try misses
}

TEST(BotLockPicker, AnswersSteerTheNextTry) {
    struct Case {
        std::vector<std::pair<float, float>> answers;
        float lo, hi;    // where the next try must fall
        float lo2, hi2;  // or there (two places fit as well)
    };
    const Case cases[] = {
        {{}, 0.39f, 0.51f, 1, 0},                              // first: about the middle
        {{{0.45f, 0.0f}}, 0.55f, 0.75f, 1, 0},                 // dead middle: the right end is likelier
        {{{0.45f, 0.0f}, {0.7f, 0.0f}}, 0.0f, 0.3f, 1, 0},     // dead right too: the left end
        {{{0.45f, 0.5f}}, 0.12f, 0.38f, 0.53f, 0.75f},         // half a turn: a half-step to either side
        {{{0.45f, 0.5f}, {0.66f, 0.0f}}, 0.12f, 0.38f, 1, 0},  // not to the right: to the left
        {{{0.452f, 0.984f}}, 0.18f, 0.42f, 0.48f, 0.73f},      // stopped just short: well inside
    };
    for (const Case& c : cases) {
        float p = BotLockPicker::NextPosition(c.answers, kMaxReach);
        EXPECT_TRUE((p >= c.lo && p <= c.hi) || (p >= c.lo2 && p <= c.hi2))
            << p << " after " << c.answers.size() << " answers";
    }
}

TEST(BotLockPicker, ReadsWhereASlowingRodStops) {
    // The rod as the lock turns it (smoothed towards where it can go at 100 degrees a second),
    // frame by frame: where it first slows, the bot's reading must be within a degree and a half
    // of where it would stop, and the rod must still be more than 5 degrees short (unhurt).
    for (float stop : {10.0f, 14.0f, 20.0f, 36.0f, 45.0f, 63.0f, 85.0f}) {
        SCOPED_TRACE(stop);
        Vector3 rod{}, velocity{};
        float last = 0, lastStep = 0;
        bool read = false;
        for (int frame = 0; frame < 120 && !read; ++frame) {
            rod = SmoothDamp(rod, {0, stop, 0}, velocity, 0.1f, 100, 1 / 60.0f);
            float step = rod.y - last;
            last = rod.y;
            ASSERT_LT(rod.y, stop - 5) << "hurt before it slowed, frame " << frame;
            if (BotLockPicker::SlowingDown(frame + 1, rod.y, step, lastStep)) {
                EXPECT_NEAR(BotLockPicker::StopFromSlowing(rod.y), stop, 1.5f);
                read = true;
            }
            lastStep = step;
        }
        EXPECT_TRUE(read);
    }
}

}  // namespace
}  // namespace nyx
