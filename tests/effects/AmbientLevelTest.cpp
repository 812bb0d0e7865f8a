// The ambient effects of the shipped level: the torch hand bobs while the player walks, and the
// birds call five seconds into the level and then every 15 to 19 seconds.
#include "effects/Animations.h"
#include "effects/Birds.h"
#include "platform/core/Time.h"
#include "spells/SpellsLevelFixture.h"

namespace nyx::test {
namespace {

using AmbientLevel = SpellsLevel;

TEST_F(AmbientLevel, TheHandBobsWhileThePlayerWalksWithTheKeys) {
    Animations* hand = FindObjectOfType<Animations>();
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(hand->anim, nullptr);
    Transform* torch = hand->transform()->Find("Flashlight");
    ASSERT_NE(torch, nullptr);
    Frames(2);
    EXPECT_EQ(hand->anim->currentState(), "Idle");
    Run("key w down");
    RunSeconds(0.5f);
    EXPECT_TRUE(gm->player->walking);
    EXPECT_EQ(hand->anim->GetFloat("Idle_walk"), 1);
    EXPECT_EQ(hand->anim->currentState(), "Walk");
    float lowest = 0;
    for (int f = 0; f < 60; ++f) {
        Frames(1);
        lowest = std::min(lowest, torch->localPosition().y);
    }
    EXPECT_LT(lowest, -0.01f) << "the torch dips with the steps";
    Run("key w up");
    RunSeconds(0.5f);
    EXPECT_EQ(hand->anim->GetFloat("Idle_walk"), 0);
    EXPECT_EQ(hand->anim->currentState(), "Idle");
}

TEST_F(AmbientLevel, BirdsCallFiveSecondsInThenEveryFifteenToNineteenSeconds) {
    Birds* birds = FindObjectOfType<Birds>();
    ASSERT_NE(birds, nullptr);
    AudioSource* source = birds->audioSource;
    ASSERT_NE(source, nullptr);
    // The level's frames so far count: the birds started with the level.
    float started = Time::time() - 32.0f / 60;
    std::vector<float> calls;
    unsigned seen = source->generation();
    while (calls.size() < 3 && Time::time() - started < 60) {
        Frames(1);
        if (source->generation() != seen) {
            seen = source->generation();
            calls.push_back(Time::time() - started);
            EXPECT_TRUE(source->isPlaying());
            EXPECT_TRUE(source->clip.get() == birds->birdOne.get() ||
                        source->clip.get() == birds->birdTwo.get());
        }
    }
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_NEAR(calls[0], 5, 3.0f / 60);
    for (size_t i = 1; i < calls.size(); ++i) {
        EXPECT_GE(calls[i] - calls[i - 1], 15 - 2.0f / 60);
        EXPECT_LE(calls[i] - calls[i - 1], 19 + 2.0f / 60);
    }
}

}  // namespace
}  // namespace nyx::test
