// The bot's choice of pick positions, played against the lock's own arithmetic: whatever the sweet
// spot of a container, the bot finds it in a few tries, reading only how far the rod turns.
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

// Tries until the rod would turn all the way; returns the number of tries.
int TriesToOpen(float min) {
    std::vector<std::pair<float, float>> answers;
    for (int tries = 1; tries <= 12; ++tries) {
        float p = BotLockPicker::NextPosition(answers, kMaxReach);
        EXPECT_GE(p, 0.0f);
        EXPECT_LE(p, kMaxReach);
        float turned = SweetSpotCloseness(p, min, min + kWidth, kFeathering);
        if (turned >= 1.0f) return tries;
        answers.push_back({p, turned});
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
        float lo, hi;  // where the next try must fall
    };
    const Case cases[] = {
        {{}, 0.44f, 0.46f},                             // first: the middle
        {{{0.45f, 0.0f}}, 0.14f, 0.16f},                // dead middle: the left third
        {{{0.45f, 0.0f}, {0.15f, 0.0f}}, 0.7f, 0.75f},  // dead left too: the right end
        {{{0.45f, 0.5f}}, 0.5f, 0.55f},                 // half a turn: just past the edge, right first
        {{{0.45f, 0.5f}, {0.54f, 0.0f}}, 0.35f, 0.4f},  // right ruled out: the other side
    };
    for (const Case& c : cases) {
        float p = BotLockPicker::NextPosition(c.answers, kMaxReach);
        EXPECT_GE(p, c.lo) << "after " << c.answers.size() << " answers";
        EXPECT_LE(p, c.hi) << "after " << c.answers.size() << " answers";
    }
}

}  // namespace
}  // namespace nyx
