// Screen effects on cameras: the glitch effect, brightness, the depth-texture switch and the
// decal gizmo.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "effects/DecalGizmo.h"
#include "effects/DepthTextureEnabler.h"
#include "effects/GlitchImageEffect.h"
#include "frontend/Brightness.h"
#include "platform/core/Log.h"
#include "platform/render/Gizmos.h"
#include "platform/render/RenderFixture.h"

namespace nyx {
namespace {

using Effects = test::RenderTest;

TEST_F(Effects, TheGlitchChangesThePictureThroughThePassOfItsType) {
    BuildRoom();
    test::Picture plain = Snap();
    auto* glitch = camera_->AddComponent<GlitchImageEffect>();
    ASSERT_TRUE(glitch->enabled());
    ASSERT_EQ(glitch->shader->passCount(), 4);
    ASSERT_TRUE(glitch->noiseTex);
    // No type has been set yet, so this picture shows the component's default type. The later
    // Type4 picture is compared with it.
    test::Picture type1 = Snap();
    EXPECT_GT(type1.Differs(plain), 0.05);
    SavePicture("glitch1.png");

    // The twelve values reach the material in the fixed order, with the defaults.
    std::vector<std::string> order{"_Blend",    "_Frequency", "_Interference",   "_Noise",
                                   "_ScanLine", "_Colored",   "_NoiseTex",       "_IntensityType3",
                                   "_Lines",    "_ScanSpeed", "_LinesThreshold", "_Exposure"};
    const auto& set = glitch->mtrl->setOrder();
    ASSERT_GE(set.size(), order.size());
    // Only the last twelve names are compared, so values set on the material earlier do not
    // matter. The size check above keeps set.end() minus twelve inside the vector.
    EXPECT_EQ(std::vector<std::string>(set.end() - static_cast<long>(order.size()), set.end()), order);
    struct Value {
        const char* name;
        float v;
    } defaults[] = {{"_Blend", 1},     {"_Frequency", 1},         {"_Interference", 130},  {"_Noise", 0.15f},
                    {"_ScanLine", 1},  {"_Colored", 0.25f},       {"_IntensityType3", 10}, {"_Lines", 240},
                    {"_ScanSpeed", 2}, {"_LinesThreshold", 0.7f}, {"_Exposure", 0.3f}};
    // Eleven of the twelve values are floats and are checked here. _NoiseTex is a texture, so it
    // has its own check below.
    for (auto& d : defaults)
        EXPECT_FLOAT_EQ(glitch->mtrl->GetFloat(d.name), d.v) << d.name;
    EXPECT_EQ(glitch->mtrl->GetTexture("_NoiseTex"), glitch->noiseTex);

    // Differing from the plain picture alone would not show that the type picks the pass, so Type4
    // must differ from the first type's picture as well.
    glitch->type = GlitchImageEffect::GlitchType::Type4;
    test::Picture type4 = Snap();
    SavePicture("glitch4.png");
    EXPECT_GT(type4.Differs(type1), 0.05);
    EXPECT_GT(type4.Differs(plain), 0.05);

    // Blend 0 gives the picture back.
    glitch->blend = 0;
    // The component is still enabled and still set to Type4, so the match comes from the blend
    // value alone.
    EXPECT_LT(Snap().Differs(plain, 2), 0.001);

    Destroy(glitch);
    Frames(1);
    EXPECT_LT(Snap().Differs(plain, 2), 0.001);
}

TEST_F(Effects, TheGlitchSwitchesItselfOffWithoutAWorkingShader) {
    struct Case {
        const char* label;
        const char* source;  // null: no shader file at all
    } cases[] = {{"missing", nullptr}, {"broken", "#pass\nvoid main() { fragColor = undefined_thing; }\n"}};
    BuildRoom();
    test::Picture plain = Snap();
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string root = dataDir() + "/" + c.label;
        std::filesystem::create_directories(root + "/shaders/Hidden");
        // The stream is a temporary that closes at the end of this statement, so the whole file is
        // on disk before the shader is looked up.
        if (c.source) std::ofstream(root + "/shaders/Hidden/GlitchImageEffect.frag") << c.source;
        Assets::UnloadUnused();
        // The root must change before the component is added: enabled() is checked right after
        // AddComponent, with no frame in between.
        Assets::SetRoot(root);
        auto* glitch = camera_->AddComponent<GlitchImageEffect>();
        EXPECT_FALSE(glitch->enabled());
        EXPECT_LT(Snap().Differs(plain, 2), 0.001);
        Destroy(glitch);
        Frames(1);
        Assets::SetRoot("");
    }
    Assets::UnloadUnused();
}

TEST_F(Effects, BrightnessScalesThePicture) {
    BuildRoom();
    test::Picture plain = Snap();
    auto* b = camera_->AddComponent<Brightness>();
    // The shader has to be in place before the first frame runs Start. The second component below
    // gets none and is off after its first frame.
    b->shaderDerp = AssetRef<Shader>(Shader::Find("Hidden/Brightness"));
    b->brightness = 0.5f;
    Frames(1);  // Start
    ASSERT_TRUE(b->enabled());
    test::Picture dim = Snap();
    // Both means cover the same area, so the ratio does not depend on how bright the room is.
    // Brightness 0.5 has to give a ratio between 0.45 and 0.55.
    EXPECT_NEAR(dim.Mean(0.3, 0.3, 0.7, 0.7) / plain.Mean(0.3, 0.3, 0.7, 0.7), 0.5, 0.05);

    auto* none = camera_->AddComponent<Brightness>();  // no shader given
    Frames(1);
    EXPECT_FALSE(none->enabled());
}

using EffectsHeadless = test::EngineTest;

TEST_F(EffectsHeadless, DepthTextureEnablerAddsDepthOnlyWhileEnabled) {
    struct Case {
        int before, during;
    } cases[] = {{0, 1}, {1, 1}, {2, 3}};
    auto* cam = scene().CreateGameObject("Cam")->AddComponent<Camera>();
    for (auto& c : cases) {
        cam->depthTextureMode = c.before;
        auto* e = cam->gameObject()->AddComponent<DepthTextureEnabler>();
        EXPECT_EQ(cam->depthTextureMode, c.during);
        EXPECT_EQ(e->defaultMode, c.before);
        e->SetEnabled(false);
        EXPECT_EQ(cam->depthTextureMode, c.before);
        Destroy(e);
        Frames(1);
    }
}

TEST_F(EffectsHeadless, TheDecalGizmoDrawsOnlyWhenAnEditorAsks) {
    GameObject* go = scene().CreateGameObject("Decal");
    go->transform()->SetPosition({1, 2, 3});
    go->transform()->SetLocalScale({2, 1, 2});
    auto* g = go->AddComponent<DecalGizmo>();
    // The list of drawn shapes is static and outlives a test, so it is emptied before the check
    // and again at the end.
    Gizmos::Clear();
    Frames(3);
    EXPECT_TRUE(Gizmos::drawn().empty());  // the running game never draws it

    g->OnDrawGizmos();
    EXPECT_EQ(g->t.get(), go->transform());
    const auto& d = Gizmos::drawn();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].kind, Gizmos::Kind::Cube);
    EXPECT_EQ(d[0].color, DecalGizmo::kFill);
    EXPECT_EQ(d[0].position, (Vector3{1, 2, 3}));
    EXPECT_EQ(d[0].scale, (Vector3{2, 1, 2}));
    EXPECT_EQ(d[1].kind, Gizmos::Kind::WireCube);
    EXPECT_EQ(d[1].color, DecalGizmo::kWire);
    EXPECT_EQ(d[2].kind, Gizmos::Kind::Ray);
    EXPECT_EQ(d[2].position, Vector3{});  // drawn with the identity matrix
    // For the ray, a holds the start, which is the decal's world position, and b the direction,
    // straight up.
    EXPECT_EQ(d[2].a, (Vector3{1, 2, 3}));
    EXPECT_EQ(d[2].b, (Vector3{0, 1, 0}));
    Gizmos::Clear();
}

}  // namespace
}  // namespace nyx
