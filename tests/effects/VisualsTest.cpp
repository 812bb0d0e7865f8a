// The ambient and magic-circle effects in scenes built for them: the bird calls' timing, the rune
// light's run, the shader curve and gradient through a renderer's own values, the effect list's
// wrap, and curves and gradients as scene files give them.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "effects/Birds.h"
#include "effects/RuneringFX_ActivatonDelay.h"
#include "effects/RuneringFX_Light.h"
#include "effects/RuneringFX_ShaderColorGradient.h"
#include "effects/RuneringFX_ShaderFloatCurve.h"
#include "effects/RuneringFX_UIEffectList.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneFile.h"

namespace nyx {
namespace {

using Visuals = test::EngineTest;
// One frame at 60 frames a second, used as the tolerance for times that can only fall on whole
// frames.
constexpr float kFrame = 1.0f / 60;

TEST_F(Visuals, BirdsCallFirstAfterFiveSecondsThenEveryFifteenToNineteen) {
    // A fixed seed makes the choice of clips and gaps the same on each run, so the counts at the
    // end do not vary.
    Random::InitState(7);
    GameObject* go = scene().CreateGameObject("Birds");
    auto* source = go->AddComponent<AudioSource>();
    auto one = AssetRef<AudioClip>(AudioClip::Make("bird1", 1.0f));
    auto two = AssetRef<AudioClip>(AudioClip::Make("bird2", 1.0f));
    auto* birds = go->AddComponent<Birds>();
    birds->birdOne = one;
    birds->birdTwo = two;
    std::vector<float> calls;
    int quiet = 0, loud = 0;
    // A changed generation marks a new call even when the same clip is played twice in a row,
    // which comparing clips would miss.
    unsigned seen = source->generation();
    // 36000 frames are 600 seconds. After the first call at 5 seconds, gaps of 19 seconds still
    // leave room for 31 more, so the 30 asked for below are reached even with the longest gaps.
    for (int f = 0; f < 60 * 600; ++f) {
        Frames(1);
        if (source->generation() == seen) continue;
        seen = source->generation();
        calls.push_back(Time::time());
        // The volume goes with the clip: 0.05 for birdTwo and 0.12 for birdOne.
        if (source->clip.get() == two.get()) {
            EXPECT_FLOAT_EQ(source->volume, 0.05f);
            ++quiet;
        } else {
            EXPECT_EQ(source->clip.get(), one.get());
            EXPECT_FLOAT_EQ(source->volume, 0.12f);
            ++loud;
        }
    }
    ASSERT_GE(calls.size(), 30u);
    EXPECT_NEAR(calls[0], 5, 2 * kFrame);
    std::set<int> gaps;
    for (size_t i = 1; i < calls.size(); ++i) {
        float gap = calls[i] - calls[i - 1];
        EXPECT_GT(gap, 15 - 2 * kFrame);
        EXPECT_LT(gap, 19 + 2 * kFrame) << "never 20";
        gaps.insert(static_cast<int>(std::lround(gap)));
    }
    // Equality checks both directions: a gap that rounds to 20 fails, and so does a whole second
    // from 15 to 19 that never comes up. Rounding first removes the frame or two by which a gap
    // may be off.
    EXPECT_EQ(gaps, (std::set<int>{15, 16, 17, 18, 19}));
    EXPECT_GT(quiet, 5);
    EXPECT_GT(loud, 5);
}

TEST_F(Visuals, TheRuneLightRunsItsCurveOnceOrLoops) {
    struct Case {
        bool loop;
        float at;  // seconds after switching on
        // The curve is stretched to 2 seconds and its value doubled. At 1 second it is halfway,
        // 0.5 times 2, so 1. After 2 seconds a single run holds 2, while a loop starts again: 2.05
        // is just past the start, and 3 is halfway through the second run.
        float intensity;
    } cases[] = {{false, 1, 1.0f}, {false, 2, 2.0f},    {false, 3.5f, 2.0f},
                 {true, 1, 1.0f},  {true, 2.05f, 0.0f}, {true, 3, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.loop ? "looping" : "once") + " at " + std::to_string(c.at));
        GameObject* go = scene().CreateGameObject("Rune Light");
        auto* light = go->AddComponent<Light>();
        light->color = {0.5f, 0.8f, 1.0f, 1};
        auto* fx = go->AddComponent<RuneringFX_Light>();
        fx->GraphTimeMultiplier = 2;
        fx->GraphIntensityMultiplier = 2;
        fx->IsLoop = c.loop;
        fx->LightColor.colorKeys = {{0, {1, 1, 1, 1}}, {1, {0.5f, 0.5f, 0.5f, 1}}};
        // The fields were set after the component was created, so it is switched off and on again
        // to start a run with them. The case's seconds count from the second switch.
        fx->SetEnabled(false);
        EXPECT_FLOAT_EQ(light->intensity, 0) << "the curve's start, applied at creation";
        fx->SetEnabled(true);
        // Rounded rather than cut off, so a product just below a whole number does not lose a
        // frame.
        int frames = static_cast<int>(std::lround(c.at * 60));
        Frames(frames);
        EXPECT_NEAR(light->intensity, c.intensity, 0.03f);
        // Full at the end: the light's own colour times the gradient's end.
        if (!c.loop && c.at >= 2) {
            // The light's green of 0.8 times the gradient's final 0.5 gives 0.4.
            EXPECT_NEAR(light->color.g, 0.4f, 1e-3f);
        }
        Destroy(go);
        Frames(1);
    }
}

TEST_F(Visuals, ShaderCurveAndGradientDriveOnlyTheirRenderersOwnValues) {
    auto shared = std::make_shared<Material>();
    shared->color = {0.2f, 0.4f, 0.6f, 1};
    auto make = [&](const char* name) {
        GameObject* go = scene().CreateGameObject(name);
        go->SetActive(false);  // switched on once its fields are set, as a scene file's objects are
        go->AddComponent<MeshRenderer>()->materials = {AssetRef<Material>(shared)};
        return go;
    };
    GameObject* card = make("Card");
    auto* dissolve = card->AddComponent<RuneringFX_ShaderFloatCurve>();
    // The keys fall from 1 to 0 over the first half of the curve, which the multiplier of 4
    // stretches to 2 seconds. After 60 frames the curve is at 0.25, halfway down, so 0.5. After
    // 180 it is at 0.75, past the last key, and stays at 0.
    dissolve->FloatCurve = AnimationCurve({{0, 1, 0, 0}, {0.5f, 0, 0, 0}});
    dissolve->GraphTimeMultiplier = 4;
    GameObject* circle = make("Circle");
    auto* tint = circle->AddComponent<RuneringFX_ShaderColorGradient>();
    tint->ShaderColorProperty = RuneringFX_ShaderProperties::_Color;
    // Only alpha changes, from 0 to 1 over 2 seconds. It is 0.5 after 1 second, and again after 3,
    // halfway through the second loop.
    tint->Color.alphaKeys = {{0, 0}, {1, 1}};
    tint->TimeMultiplier = 2;
    tint->IsLoop = true;
    GameObject* plain = make("Plain");
    for (GameObject* go : {card, circle, plain})
        go->SetActive(true);

    int cutout = PropertyToID("_Cutout"), color = PropertyToID("_Color");
    EXPECT_EQ(dissolve->propertyID, cutout);
    EXPECT_EQ(dissolve->shaderProperty, "_Cutout");
    auto* cardR = card->GetComponent<MeshRenderer>();
    auto* circleR = circle->GetComponent<MeshRenderer>();
    // The start values must be there as soon as the object is active, before any frame. The
    // fallback of -1 is a value the curve never gives, so a missing property fails the check.
    EXPECT_FLOAT_EQ(cardR->propertyBlock().GetFloat(cutout, -1), 1) << "dissolved when switched on";
    EXPECT_EQ(circleR->propertyBlock().GetColor(color), (Color{0.2f, 0.4f, 0.6f, 0}));
    Frames(60);
    EXPECT_NEAR(cardR->propertyBlock().GetFloat(cutout, -1), 0.5f, 0.02f);
    EXPECT_NEAR(circleR->propertyBlock().GetColor(color).a, 0.5f, 0.02f);
    Frames(120);
    EXPECT_FLOAT_EQ(cardR->propertyBlock().GetFloat(cutout, -1), 0) << "whole, and held";
    EXPECT_NEAR(circleR->propertyBlock().GetColor(color).a, 0.5f, 0.02f) << "the gradient loops";
    // This renderer uses the same material but has no effect on it, so it would show any value
    // that leaked from the other two.
    EXPECT_FALSE(plain->GetComponent<MeshRenderer>()->HasPropertyBlock());
    EXPECT_EQ(shared->color, (Color{0.2f, 0.4f, 0.6f, 1})) << "the shared material is untouched";
    EXPECT_FALSE(shared->HasProperty("_Cutout"));
}

TEST_F(Visuals, TheEffectListWrapsToTheOtherEndBothWays) {
    GameObject* holder = scene().CreateGameObject("Templates");
    holder->SetActive(false);
    std::vector<Ref<GameObject>> templates;
    for (const char* n : {"Fire", "Ice", "Storm"})
        templates.emplace_back(scene().CreateGameObject(n, holder->transform()));
    auto* list = scene().CreateGameObject("List")->AddComponent<RuneringFX_UIEffectList>();
    list->effectTemplates = templates;
    struct Case {
        // The wrap is not a remainder: past the last entry it goes to the first, and below the
        // first it goes to the last. From 0 by 5 gives 0, where a remainder would give 2, and from
        // 1 by -4 gives 2, where it would give 0.
        int from, delta, to;
    } cases[] = {{0, -1, 2}, {2, 1, 0}, {0, 1, 1}, {0, 5, 0}, {1, -4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " by " + std::to_string(c.delta));
        // The index is set directly, but the copy from the previous case is still in the scene, so
        // ChangeCurrent has to replace it. The frame after the call lets the removal take effect
        // before copies are counted.
        list->currentNomber = c.from;
        list->ChangeCurrent(c.delta);
        Frames(1);
        EXPECT_EQ(list->currentNomber, c.to);
        ASSERT_TRUE(list->currentInstance);
        EXPECT_EQ(list->currentInstance->name, templates[static_cast<size_t>(c.to)]->name + "(Clone)");
        int shown = 0;
        for (const auto& go : scene().objects())
            shown += go->name.find("(Clone)") != std::string::npos;
        EXPECT_EQ(shown, 1) << "the previous copy is gone";
    }
    // Here the method is called by text, with its argument in brackets. An argument that is not a
    // number makes the call return false.
    EXPECT_TRUE(list->CallMethod("ChangeCurrent(-1)"));
    EXPECT_FALSE(list->CallMethod("ChangeCurrent(one)"));
}

TEST_F(Visuals, AnObjectIsSwitchedOnAfterItsDelay) {
    GameObject* later = scene().CreateGameObject("Later");
    later->SetActive(false);
    auto* delay = scene().CreateGameObject("Delay")->AddComponent<RuneringFX_ActivatonDelay>();
    delay->objectToActivate = later;
    delay->Delay = 1.5f;
    // 88 frames are about 1.47 seconds and 92 about 1.53, so the switch has to fall within two
    // frames of the 1.5 second delay.
    Frames(88);
    EXPECT_FALSE(later->activeSelf());
    Frames(4);
    EXPECT_TRUE(later->activeSelf());
}

TEST_F(Visuals, SceneFilesGiveCurvesAndGradientsAndRefuseBrokenOnes) {
    using json = nlohmann::json;
    // Writes a scene with a single node that carries a Light and the given component. The fields
    // arrive by value, so adding the type leaves the caller's copy unchanged.
    auto write = [&](const char* name, json light) {
        light["type"] = "RuneringFX_Light";
        json doc{{"asset", {{"version", "2.0"}}},
                 {"scene", 0},
                 {"scenes", {{{"nodes", {0}}}}},
                 {"nodes", {{{"name", "Rune"}, {"extras", {{"components", {{{"type", "Light"}}, light}}}}}}}};
        std::string path = dataDir() + "/" + name + ".gltf";
        std::ofstream(path) << doc.dump();
        return path;
    };
    auto load = [&](const std::string& path, std::string& error) {
        Scene s("test");
        s.BeginLoad();
        bool ok = LoadSceneFile(s, path, error);
        // The scene ends with this call, so the curve and gradient are copied into a component of
        // their own. After a failed load the copy keeps its defaults, and only the flag has
        // meaning.
        RuneringFX_Light copy;
        if (ok)
            copy.LightCurve = s.FindIncludingInactive("Rune")->GetComponent<RuneringFX_Light>()->LightCurve;
        if (ok)
            copy.LightColor = s.FindIncludingInactive("Rune")->GetComponent<RuneringFX_Light>()->LightColor;
        return std::make_pair(ok, copy);
    };
    std::string error;
    // A curve key is time and value, optionally followed by two tangents. A colour key is time and
    // three channels, an alpha key time and alpha.
    auto [ok, fx] = load(
        write("good", {{"LightCurve", {{0, 0}, {0.5, 1, 0, 0}, {1, 0.25, -1, 0}}},
                       {"LightColor",
                        {{"colorKeys", {{0, 1, 0, 0}, {1, 0, 0, 1}}}, {"alphaKeys", {{0, 1}, {1, 0.5}}}}}}),
        error);
    ASSERT_TRUE(ok) << error;
    EXPECT_FLOAT_EQ(fx.LightCurve.Evaluate(0.5f), 1);
    // Time 2 lies past the last key, so that key's value of 0.25 is held.
    EXPECT_FLOAT_EQ(fx.LightCurve.Evaluate(2), 0.25f);
    EXPECT_NEAR(fx.LightCurve.Evaluate(0.25f), 0.5f, 1e-5f) << "flat ends ease in and out";
    Color mid = fx.LightColor.Evaluate(0.5f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.b, 0.5f, 1e-5f);
    // Alpha has keys of its own: halfway from 1 to 0.5 is 0.75.
    EXPECT_NEAR(mid.a, 0.75f, 1e-5f);

    // Each case breaks one rule: key times that go backwards, a key of three numbers, text in
    // place of keys, a time above 1, and a member name the gradient does not have.
    struct Bad {
        const char* name;
        json fields;
    } bad[] = {{"falling", {{"LightCurve", {{0.5, 0}, {0.2, 1}}}}},
               {"three", {{"LightCurve", {{0, 0, 1}}}}},
               {"not_keys", {{"LightCurve", "ease"}}},
               {"outside", {{"LightColor", {{"alphaKeys", {{1.5, 1}}}}}}},
               {"unknown", {{"LightColor", {{"keys", {{0, 1, 1, 1}}}}}}}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        // Cleared so that a message left by the previous case cannot satisfy the checks below.
        error.clear();
        EXPECT_FALSE(load(write(b.name, b.fields), error).first);
        // This prefix fits both LightCurve and LightColor, so one check covers all the cases.
        EXPECT_NE(error.find("RuneringFX_Light.Light"), std::string::npos) << error;
        EXPECT_NE(error.find("expected"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace nyx
