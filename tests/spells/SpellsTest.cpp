// Spells in the shipped level, cast from their on-screen buttons: what they cost, that only one is
// in force at a time, what each does to the monster and how it ends, the effect in front of the
// player, and a spell that was in force when the game was saved.
#include <algorithm>
#include <cmath>

#include "effects/RuneringFX_Light.h"
#include "effects/RuneringFX_ShaderFloatCurve.h"
#include "platform/render/Light.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "spells/SkillPlayer.h"
#include "spells/SpellsLevelFixture.h"

namespace nyx::test {
namespace {

// One frame at the 60 per second that RunSeconds assumes. Tap runs two of them, one with the
// finger down and one after it lifts, so timings taken around a tap add or allow two frames.
constexpr float kFrame = 1.0f / 60;

// The rows share one running level, so each first undoes what the row before it left behind. The
// alphas follow the dolls left, whatever the outcome of the tap: 3 dolls less the 2 for Silence
// leave 1, which lights the Freeze button at 1.0 and keeps Silence dim at 0.3.
TEST_F(SpellsLevel, AButtonPaysItsDollsOrSaysWhatIsMissing) {
    struct Case {
        const char* button;
        int dolls;
        const char* cast;  // the spell in force afterwards, "" when refused
        const char* hint;
        int dollsLeft;
        float freezeAlpha, silenceAlpha;  // the buttons redrawn for the dolls left
    } cases[] = {
        {"FreezeButton", 1, "Freeze", "", 0, 0.3f, 0.3f},
        {"FreezeButton", 0, "", "You need 1 voodoo doll(s) to use this skill.", 0, 0.3f, 0.3f},
        {"SilenceButton", 1, "", "You need 2 voodoo doll(s) to use this skill.", 1, 1.0f, 0.3f},
        {"SilenceButton", 3, "Silence", "", 1, 1.0f, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " with " + std::to_string(c.dolls) + " doll(s)");
        // The first row's Freeze must run out here, or the next tap would be refused for a spell
        // in force and show a different hint.
        RunUntil([&] { return gm->activeSkills.empty(); }, 12);
        // A refused cast keeps its doll: without this, the last row would start with 1 + 3 = 4
        // dolls and end with 2 instead of 1.
        while (Count(ItemType::Doll) > 0)
            gm->RemoveItem(ItemType::Doll);
        if (c.dolls) Run("give Doll " + std::to_string(c.dolls));
        // The last row expects an empty hint straight after a refusal, so the old text must not
        // linger.
        gm->itemHint->text.clear();
        Tap(c.button);
        EXPECT_EQ(gm->activeSpell(), c.cast);
        EXPECT_EQ(Hint(), c.hint);
        if (*c.hint) {
            EXPECT_NEAR(gm->itemHintCanvas->alpha, 1.0f, 0.01f);
        }
        EXPECT_EQ(Count(ItemType::Doll), c.dollsLeft);
        EXPECT_FLOAT_EQ(Alpha("FreezeButton"), c.freezeAlpha);
        EXPECT_FLOAT_EQ(Alpha("SilenceButton"), c.silenceAlpha);
        EXPECT_EQ(Effect() != nullptr, *c.cast != 0);
    }
}

TEST_F(SpellsLevel, TheEffectAppearsLowInFrontOfTheCameraFacingIt) {
    Run("look 30 0");
    Run("give Doll");
    Frames(1);
    Transform* cam = gm->cameraTransform;
    // The drop of 0.4 is along the world's vertical, not the camera's own. The point is worked out
    // before the tap, while the camera stands still.
    Vector3 expected = cam->position() + cam->forward() * 0.35f + Vector3{0, -0.4f, 0};
    Tap("FreezeButton");
    SkillPlayer* fx = Effect();
    ASSERT_NE(fx, nullptr);
    EXPECT_LT((fx->transform()->position() - expected).magnitude(), 1e-3f);
    // Facing the camera across the floor: forward points at the camera's x and z, level.
    Vector3 toCam = cam->position() - fx->transform()->position();
    // The effect sits below the camera, so the raw direction climbs. With a level view, 0.35 along
    // and 0.4 up would bring the dot product down to about 0.66 even for a correctly turned
    // effect.
    toCam.y = 0;
    Vector3 f = fx->transform()->forward();
    EXPECT_NEAR(f.y, 0, 1e-4f);
    EXPECT_NEAR(Vector3::Dot(f, toCam.normalized()), 1, 1e-4f);
    EXPECT_EQ(fx->name, "Freeze");
}

// Three dolls tell the outcomes apart: the first cast leaves 2, the refusal still 2, and the last
// cast 1.
TEST_F(SpellsLevel, AnotherSpellIsRefusedUntilTheFirstHasEnded) {
    Run("give Doll 3");
    Tap("InvisibleButton");
    ASSERT_EQ(gm->activeSpell(), "Invisible");
    RunSeconds(5);
    Tap("FreezeButton");
    EXPECT_EQ(Hint(), "You can't cast multiple spells at the same time.");
    EXPECT_EQ(Count(ItemType::Doll), 2);
    EXPECT_EQ(gm->activeSpell(), "Invisible");
    // RunUntil counts only its own stretch, so the 5 s already run and the two frames of the
    // refused tap are added back: about 4.97 + 5 + 0.03 makes 10.
    float ended = RunUntil([&] { return gm->activeSkills.empty(); }, 10) + 5 + 2 * kFrame;
    EXPECT_NEAR(ended, 10, 2 * kFrame);
    Tap("FreezeButton");
    EXPECT_EQ(gm->activeSpell(), "Freeze");
    EXPECT_EQ(Count(ItemType::Doll), 1);
}

TEST_F(SpellsLevel, FreezeHoldsTheMonsterThenLeavesBothSpeedsAtFive) {
    PerceptionAgent* agent = gm->monster;
    // Two speeds that differ from each other and from 5 show that the end of the spell sets both
    // to 5 rather than restoring them.
    agent->walkSpeed = 1.5f;
    agent->runSpeed = 7;
    gm->ghostAwake();  // hunting: the monster walks its route
    // Set after the wake-up, so that the hunt outlasts the test and a phase change can't be what
    // stops the monster.
    gm->targetTime = 1e6f;
    RunSeconds(2);
    Run("give Doll");
    Tap("FreezeButton");
    EXPECT_EQ(agent->walkSpeed, 0);
    EXPECT_EQ(agent->runSpeed, 0);
    // Half a second lets the monster come to rest before its place is noted. The 8 s that follow
    // still fall within the 10 s of the spell.
    Frames(30);
    Vector3 held = agent->transform()->position();
    RunSeconds(8);
    EXPECT_LT((agent->transform()->position() - held).magnitude(), 0.02f) << "a frozen monster moved";
    RunUntil([&] { return gm->activeSkills.empty(); }, 3);
    EXPECT_EQ(agent->walkSpeed, 5);
    EXPECT_EQ(agent->runSpeed, 5);
}

TEST_F(SpellsLevel, InvisibleHidesThePlayerForTenSeconds) {
    Run("give Doll");
    Tap("InvisibleButton");
    EXPECT_FALSE(gm->playerVisionTarget->visible);
    float shown = RunUntil([&] { return gm->playerVisionTarget->visible; }, 12) + 2 * kFrame;
    EXPECT_NEAR(shown, 10, 2 * kFrame);
}

// Only a hunt with 0.5 s or more left is cut, to 0.1 s. One with 0.4 s left runs out by itself,
// and a sleeping phase keeps its 30 s.
TEST_F(SpellsLevel, SilenceCutsAHuntWithHalfASecondOrMoreLeftAndClearsTheDreadAtItsEnd) {
    struct Case {
        bool hunting;
        float left;         // of the phase at the cast
        float phaseEndsIn;  // seconds after the cast
    } cases[] = {{true, 30, 0.1f}, {true, 0.4f, 0.4f}, {false, 30, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hunting ? "hunting" : "sleeping") + " with " + std::to_string(c.left) +
                     " s left");
        RunUntil([&] { return gm->activeSkills.empty(); }, 12);
        if (c.hunting)
            gm->ghostAwake();
        else if (gm->awaken)
            gm->ghostSleep();
        Frames(1);
        Run("give Doll 2");
        // Written last before the tap, so only the tap's two frames count against it: 0.4 becomes
        // about 0.367.
        gm->targetTime = c.left;
        Tap("SilenceButton");
        ASSERT_EQ(gm->activeSpell(), "Silence");
        EXPECT_FALSE(gm->playerVisionTarget->visible);
        // The frames of the tap have counted down a little since.
        if (c.hunting && c.left >= 0.5f) {
            // Below 0.1 shows the cut, and above 0.1 - 3/60 = 0.05 shows that it was made during
            // the tap.
            EXPECT_LT(gm->targetTime, 0.1f);
            EXPECT_GT(gm->targetTime, 0.1f - 3 * kFrame);
        } else {
            EXPECT_NEAR(gm->targetTime, c.left - 2 * kFrame, 1e-3f);
        }
        if (c.hunting) {
            float slept = RunUntil([&] { return !gm->awaken; }, 2) + kFrame;
            EXPECT_NEAR(slept, c.phaseEndsIn, 2 * kFrame);
            EXPECT_GT(gm->targetTime, 10) << "a sleeping phase of normal length follows";
        } else {
            RunSeconds(1);
            EXPECT_TRUE(!gm->awaken);
        }
        // The player stays hidden while the spell lasts, so this normally runs the full 4.5 s and
        // stops late in the 7 s spell. Had the spell ended sooner, the 0.7 set next would never be
        // cleared and the check for 0 would fail.
        RunUntil([&] { return gm->activeSkills.empty() || gm->playerVisionTarget->visible; }, 4.5f);
        gm->cr->alpha = 0.7f;
        float ended = RunUntil([&] { return gm->activeSkills.empty(); }, 8);
        EXPECT_LT(ended, 4.0f);
        EXPECT_EQ(gm->cr->alpha, 0);
        EXPECT_TRUE(gm->playerVisionTarget->visible);
    }
}

TEST_F(SpellsLevel, AnEffectThatChasesThePlayerStaysInFrontOfTheCamera) {
    struct Case {
        const char* button;
        bool follows;
    } cases[] = {{"InvisibleButton", true}, {"FreezeButton", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        RunUntil([&] { return gm->activeSkills.empty() && !Effect(); }, 12);
        Run("teleport -4.6 0.62 27.5");
        Run("look 0 0");
        Frames(2);
        Run("give Doll");
        Tap(c.button);
        SkillPlayer* fx = Effect();
        ASSERT_NE(fx, nullptr);
        Transform* cam = gm->cameraTransform;
        // The starting place is kept both relative to the camera and in the world, because each
        // case must hold one of them still.
        Vector3 local = cam->InverseTransformPoint(fx->transform()->position());
        Vector3 world = fx->transform()->position();
        // Walking and turning together change both the camera's place and its direction, so an
        // effect that copied only one of them would drift.
        Run("key w down");
        Run("look 120 20");
        RunSeconds(1);
        Run("key w up");
        Frames(2);
        ASSERT_NE(Effect(), nullptr);
        if (c.follows) {
            EXPECT_EQ(fx->followed(), cam);
            EXPECT_LT((cam->InverseTransformPoint(fx->transform()->position()) - local).magnitude(), 1e-3f);
        } else {
            EXPECT_EQ(fx->followed(), nullptr);
            EXPECT_LT((fx->transform()->position() - world).magnitude(), 1e-4f);
        }
    }
}

TEST_F(SpellsLevel, TheEffectShowsItsCardsLightAndSoundForItsOwnLife) {
    Run("give Doll 2");
    Tap("SilenceButton");
    SkillPlayer* fx = Effect();
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->skillAudio->isPlaying());
    EXPECT_TRUE(fx->ps->isPlaying());
    EXPECT_FLOAT_EQ(fx->ps->duration, 10);
    ASSERT_FALSE(fx->skillCards.empty());
    std::vector<MeshRenderer*> cards;
    for (Transform* card : fx->skillCards[0]->children()) {
        EXPECT_TRUE(card->gameObject()->activeSelf());
        cards.push_back(card->gameObject()->GetComponent<MeshRenderer>());
        ASSERT_NE(cards.back(), nullptr);
    }
    ASSERT_GE(cards.size(), 3u);
    int cutout = PropertyToID("_Cutout");
    // The -1 stands in when the block has no such property, so a card that was never given a value
    // fails the first check.
    auto dissolved = [&] { return cards[0]->propertyBlock().GetFloat(cutout, -1); };
    EXPECT_GT(dissolved(), 0.9f) << "the cards start dissolved";
    RunSeconds(2);
    EXPECT_LT(dissolved(), 0.01f) << "and are whole two seconds in";
    for (MeshRenderer* r : cards)
        EXPECT_FLOAT_EQ(r->propertyBlock().GetFloat(cutout, -1), dissolved());
    EXPECT_FALSE(cards[0]->sharedMaterial()->HasProperty("_Cutout")) << "the shared material is left alone";
    Light* light = fx->light->lightSource;
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(fx->light->enabled());
    EXPECT_GT(light->intensity, 0.5f);
    // The spell ends after 7 s; the effect lives on to its own 10 s.
    RunSeconds(5.2f);
    // 2 + 5.2 = 7.2 s have run, just past the spell's 7 s. Effect() looks only through
    // activeSkills, so from here the effect has to be searched for in the scene.
    EXPECT_TRUE(gm->activeSkills.empty());
    EXPECT_EQ(FindObjectsOfType<SkillPlayer>().size(), 1u) << "the effect outlives its spell";
    RunSeconds(3);
    Frames(2);
    EXPECT_TRUE(FindObjectsOfType<SkillPlayer>().empty()) << "the effect has removed itself";
}

// Each row casts, saves part-way and loads the level again. Freeze and Invisible go on to their 10
// s in total, as in 6.5 + 3.5, while Silence is expected to last 7 s from the load, although 2 s
// had passed before the save.
TEST_F(SpellsLevel, ASavedSpellComesBackOnContinue) {
    struct Case {
        const char* button;
        const char* spell;
        float castBeforeSave;  // seconds
        float lastsAfterRestore;
    } cases[] = {{"FreezeButton", "Freeze", 6.5f, 3.5f},
                 {"SilenceButton", "Silence", 2.0f, 7.0f},
                 {"InvisibleButton", "Invisible", 4.0f, 6.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spell);
        StaticVariables::loadGame = false;
        StartLevel();
        Run("give Doll 6");  // ids 100 to 105; a cast spends the last ones carried
        Tap(c.button);
        int highestKept = 0;
        for (const Ref<Item>& i : gm->inventory)
            highestKept = std::max(highestKept, i->itemId);
        // Silence spends two dolls, 105 and 104, leaving 103 as the highest id. The others spend
        // only 105.
        ASSERT_EQ(highestKept, c.spell == std::string("Silence") ? 103 : 104);
        ASSERT_EQ(gm->activeSpell(), c.spell);
        // The tap's two frames count towards the time before the save.
        RunSeconds(c.castBeforeSave - 2 * kFrame);
        // Read before the reload, which replaces the level. StartLevel then looks up gm afresh,
        // and the effect must be fetched again too.
        float effectLeft = Effect()->time;
        Run("save");
        StaticVariables::loadGame = true;
        StartLevel();
        ASSERT_FALSE(StaticVariables::loadGame);
        ASSERT_EQ(gm->activeSpell(), c.spell);
        SkillPlayer* fx = Effect();
        ASSERT_NE(fx, nullptr);
        EXPECT_NEAR(fx->time, effectLeft - 2 * kFrame, 0.05f);
        // Freeze shows in the monster's speeds, the other two in the player being hidden. The same
        // test is used while the spell runs and after it ends.
        auto inForce = [&] {
            return c.spell == std::string("Freeze")
                       ? gm->monster->walkSpeed == 0 && gm->monster->runSpeed == 0
                       : !gm->playerVisionTarget->visible;
        };
        EXPECT_TRUE(inForce());
        float lasted = RunUntil([&] { return gm->activeSkills.empty(); }, 9);
        EXPECT_NEAR(lasted, c.lastsAfterRestore, 0.05f);
        EXPECT_FALSE(inForce());
        // The summoned dolls came back, and the next summoned item goes on from the highest id.
        EXPECT_EQ(gm->lastItemId, highestKept);
        // After Freeze the highest id is 104, so the new item gets 105, the id of the doll that
        // was spent.
        gm->AddReward();
        EXPECT_EQ(gm->inventory.back()->itemId, highestKept + 1);
    }
}

}  // namespace
}  // namespace nyx::test
