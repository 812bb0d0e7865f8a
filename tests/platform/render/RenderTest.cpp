// The renderer on Mesa through SDL's offscreen driver: a dark room lit by the flashlight, and how
// what is drawn follows the scene.
#include <gtest/gtest.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <cstdint>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/BloodOverlay.h"
#include "platform/render/GlProgram.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PostProcessLayer.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRenderer.h"

namespace nyx {
namespace {

using Render = test::RenderTest;

// Draws small scenes with the fixture's renderer and judges the pictures by numbers: brightness of
// areas, share of pixels near a colour, share that differs from an earlier picture. A typical test
// takes a reference with Snap(), changes one thing, snaps again and compares, so the reference has
// to come before the change. The renderer's stats() tell of the latest frame and are read before
// the next Snap(). Fog, ambient light, blood amount and resolution are global; the fixture's
// TearDown puts them back, so a test may leave them changed.
double Corners(const test::Picture& p) {
    return (p.Mean(0, 0, 0.1, 0.1) + p.Mean(0.9, 0, 1, 0.1) + p.Mean(0, 0.9, 0.1, 1) +
            p.Mean(0.9, 0.9, 1, 1)) /
           4;
}

/// Share of pixels whose colour is close to `c` (0..255 per channel).
double ShareOf(const test::Picture& p, int r, int g, int b, int tolerance = 40) {
    // Each channel is compared on its own and alpha is ignored. For green (0, 255, 0) with
    // tolerance 30, a pixel (30, 225, 30) counts and (31, 255, 0) does not.
    long n = 0;
    for (size_t i = 0; i < p.px.size(); i += 4)
        if (std::abs(p.px[i] - r) <= tolerance && std::abs(p.px[i + 1] - g) <= tolerance &&
            std::abs(p.px[i + 2] - b) <= tolerance)
            ++n;
    // Divides by the number of pixels, four bytes each, so the picture must not be empty.
    return static_cast<double>(n) / (p.px.size() / 4.0);
}

/// Mean difference between the largest and the smallest channel.
double Saturation(const test::Picture& p) {
    double sum = 0;
    // A grey pixel adds 0, while (200, 150, 100) adds 100. The result falls as a picture loses
    // colour, whatever its brightness.
    for (size_t i = 0; i < p.px.size(); i += 4)
        sum += std::max({p.px[i], p.px[i + 1], p.px[i + 2]}) - std::min({p.px[i], p.px[i + 1], p.px[i + 2]});
    return sum / (p.px.size() / 4.0);
}

/// An image effect that hands the picture on unchanged (a pass of its own between the others).
class PassThrough : public Component {
    NYX_COMPONENT(PassThrough)
public:
    bool IsImageEffect() const override { return true; }
    void OnRenderImage(RenderTexture& source, RenderTexture& destination) override {
        // The copy is what keeps the picture going: the next pass reads the destination, so an
        // effect that wrote nothing there would lose what was drawn before it.
        Graphics::Blit(source, &destination);
    }
};

/// Mean of red minus the mean of green and blue over the picture's border.
double EdgeRedness(const test::Picture& p) {
    double sum = 0;
    long n = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            // Skips the inside and keeps a frame about a tenth of the picture wide. At 320 x 180
            // the columns 33 to 287 of the rows 19 to 161 are left out.
            if (x > p.w / 10 && x < p.w * 9 / 10 && y > p.h / 10 && y < p.h * 9 / 10) continue;
            const unsigned char* q = &p.px[(static_cast<size_t>(y) * p.w + x) * 4];
            // Grey gives 0, (200, 100, 50) gives 125, and a bluish pixel counts negative. The room
            // has colour of its own, so tests compare this value with that of a plain picture.
            sum += q[0] - (q[1] + q[2]) / 2.0;
            ++n;
        }
    return sum / n;
}

TEST_F(Render, TheFlashlightLightsTheRoomItPointsAt) {
    BuildRoom();
    test::Picture p = Snap();
    ASSERT_EQ(p.w, 320);
    SavePicture("room.png");
    double centre = p.Mean(0.4, 0.4, 0.6, 0.6);
    EXPECT_GT(p.Mean(0, 0, 1, 1), 3);  // not black
    EXPECT_GT(p.StdDev(), 5);          // not uniform
    // The added 10 keeps a nearly black picture from passing on the ratio alone: corners at 0
    // still need a centre above 10, corners at 20 one above 50.
    EXPECT_GT(centre, Corners(p) * 2 + 10) << "centre " << centre << " corners " << Corners(p);

    // The beam glows in the air of the cone, nowhere else.
    flashlight_->GetComponent<VolumetricLightBeam>()->SetEnabled(false);
    test::Picture noBeam = Snap();
    // Only the beam component is off here and the spot light still shines, so the loss at the
    // centre is the glow's own share.
    EXPECT_GT(centre, noBeam.Mean(0.4, 0.4, 0.6, 0.6) + 2);
    EXPECT_NEAR(Corners(noBeam), Corners(p), 1.0);

    // Without the flashlight the room is nearly dark; ambient light alone lifts it evenly.
    flashlight_->SetEnabled(false);
    test::Picture off = Snap();
    // The beam is still off from the step before, so neither light nor glow is left, while
    // `centre` was measured with both.
    EXPECT_LT(off.Mean(0.4, 0.4, 0.6, 0.6), centre * 0.3);
    RenderSettings::ambientLight = {0.5f, 0.5f, 0.5f, 1};
    EXPECT_GT(Snap().Mean(0, 0, 1, 1), off.Mean(0, 0, 1, 1) + 30);
}

TEST_F(Render, WhatIsDrawnFollowsTheScene) {
    BuildRoom();
    test::Picture base = Snap();
    struct Case {
        const char* label;
        // Each undo has to restore the scene exactly, because all cases are compared with the one
        // base picture taken before the loop.
        std::function<void()> change, undo;
    } cases[] = {
        {"a renderer switched off",
         [&] { scene().Find("Wardrobe")->GetComponent<MeshRenderer>()->SetEnabled(false); },
         [&] { scene().Find("Wardrobe")->GetComponent<MeshRenderer>()->SetEnabled(true); }},
        {"a renderer that moved",
         [&] {
             scene().Find("Crate")->transform()->SetPosition({-0.5f, 0.4f, 1});
         },
         [&] {
             scene().Find("Crate")->transform()->SetPosition({1.2f, 0.4f, 1});
         }},
        {"dense red fog",
         [&] {
             RenderSettings::fog = true;
             RenderSettings::fogColor = {0.6f, 0, 0, 1};
             RenderSettings::fogDensity = 0.4f;
         },
         [&] { RenderSettings::fog = false; }},
        {"an orthographic camera",
         [&] {
             camera_->GetComponent<Camera>()->orthographic = true;
             camera_->GetComponent<Camera>()->orthographicSize = 2;
         },
         [&] { camera_->GetComponent<Camera>()->orthographic = false; }},
        {"particles in the dark",
         [&] {
             auto* ps = scene().CreateGameObject("Sparks")->AddComponent<ParticleSystem>();
             ps->transform()->SetPosition({-2, 0.5f, 0});
             ps->startColor = {1, 0.2f, 0.2f, 1};
             ps->startSize = 0.08f;
             ps->Play();
             // Runs one second of the system by hand, in 60 steps, so that particles are already
             // there for the single picture that follows.
             for (int i = 0; i < 60; ++i)
                 ps->Simulate(1.0f / 60);
         },
         [&] { Destroy(scene().Find("Sparks")); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        c.change();
        Frames(1);
        // Of the 57,600 pixels at least 289 must differ, each by more than 8 levels in some
        // channel.
        EXPECT_GT(Snap().Differs(base), 0.005);
        c.undo();
        Frames(1);
    }
    // The moved crate is drawn on its own now, the rest stays merged.
    EXPECT_EQ(renderer_->stats().dynamicRenderers, 1);
    // Eight boxes less the crate leave seven, the wardrobe among them although it was switched off
    // and on. Putting the crate back where it stood did not merge it again. The counts are those
    // of the last Snap(), taken with the sparks in the scene, which add to neither.
    EXPECT_EQ(renderer_->stats().batchedRenderers, 7);
}

TEST_F(Render, TheShadowMapIsDrawnAgainWhenTheLightOrACasterChanges) {
    BuildRoom();
    test::Picture base = Snap();
    ASSERT_TRUE(renderer_->stats().shadowMapDrawn);
    // The second frame of an unchanged scene must look the same although it reuses the shadow map
    // of the first; the next line checks that it was reused.
    EXPECT_LT(Snap().Differs(base), 0.001);
    EXPECT_FALSE(renderer_->stats().shadowMapDrawn) << "nothing moved, yet the shadow map was drawn";
    MeshRenderer* wardrobe = scene().Find("Wardrobe")->GetComponent<MeshRenderer>();
    Transform* crate = scene().Find("Crate")->transform();
    MeshRenderer* crateRenderer = crate->GetComponent<MeshRenderer>();
    struct Case {
        const char* label;
        std::function<void()> change, undo;
    } cases[] = {
        {"a merged caster moved",
         [&] {
             // This case has to come first: the crate is still part of the merged geometry now,
             // and after this move it is drawn on its own. The next case moves the same crate
             // again to cover that other path.
             crate->SetPosition({0.2f, 0.4f, 0});
         },
         [&] {
             crate->SetPosition({1.2f, 0.4f, 1});
         }},
        {"a caster drawn on its own moved",
         [&] {
             crate->SetPosition({-0.4f, 1.2f, 0.5f});
         },
         [&] {
             crate->SetPosition({1.2f, 0.4f, 1});
         }},
        {"a caster switched off", [&] { wardrobe->SetEnabled(false); }, [&] { wardrobe->SetEnabled(true); }},
        {"a caster that no longer casts", [&] { crateRenderer->castShadows = false; },
         [&] { crateRenderer->castShadows = true; }},
        {"the flashlight turned",
         [&] {
             // The flashlight is a child of the camera, so turning the camera turns the light. The
             // view turns with it and changes the picture by itself, so in this case it is
             // shadowMapDrawn that tells whether the map was renewed.
             camera_->transform()->SetEulerAngles({0, 12, 0});
         },
         [&] {
             camera_->transform()->SetEulerAngles({0, 0, 0});
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        // No Frames() call stands between the change and the picture: the renderer has to notice
        // the change while drawing.
        c.change();
        // Drawing is exact from frame to frame: a stale map would leave the picture as it was.
        EXPECT_GT(Snap().Differs(base), 0.0005);
        EXPECT_TRUE(renderer_->stats().shadowMapDrawn);
        c.undo();
        // A map left from the change would show its shadows in the picture of the scene as it was.
        EXPECT_LT(Snap().Differs(base), 0.001);
        EXPECT_TRUE(renderer_->stats().shadowMapDrawn);
    }
}

TEST_F(Render, ASkinnedMeshFollowsItsBonesNotItsObject) {
    BuildRoom();
    // A pale box whose four upper corners follow one bone and the rest another.
    GameObject* go = scene().CreateGameObject("Skinned");
    go->transform()->SetPosition({0, 1, 1});
    auto* skin = go->AddComponent<SkinnedMeshRenderer>();
    auto mesh = Mesh::Box({0.6f, 1.2f, 0.6f});
    GameObject* low = scene().CreateGameObject("Low");
    GameObject* high = scene().CreateGameObject("High");
    low->transform()->SetPosition({0, 1, 1});
    high->transform()->SetPosition({0, 1, 1});
    // Every vertex needs one entry in both lists. The full weight is in the first slot, so each
    // vertex follows a single bone: number 1 above the middle of the box, number 0 below it.
    for (const Vector3& p : mesh->positions) {
        mesh->boneIndices.push_back({static_cast<std::uint16_t>(p.y > 0 ? 1 : 0), 0, 0, 0});
        mesh->boneWeights.push_back({1, 0, 0, 0});
    }
    // Bind poses: from the mesh's space (the renderer's object at the start) to each bone's.
    mesh->bindposes.assign(2, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    skin->mesh = AssetRef<Mesh>(mesh);
    // The order must match the indices given to the vertices: 0 is `low`, 1 is `high`. Both bones
    // start at the object's position, so with identity bind poses the box first appears undeformed
    // in its place.
    skin->bones = {low->transform(), high->transform()};
    auto m = std::make_shared<Material>();
    m->color = {0.9f, 0.9f, 0.85f, 1};
    skin->materials.emplace_back(m);
    Frames(1);
    test::Picture base = Snap();

    go->transform()->SetPosition({1.5f, 1, 1});  // the object alone moves nothing
    Frames(1);
    EXPECT_LT(Snap().Differs(base), 0.001);
    high->transform()->SetPosition({0.8f, 1.4f, 1});  // the top follows its bone
    Frames(1);
    EXPECT_GT(Snap().Differs(base), 0.005);
    // An upper corner lies 0.3 and 0.6 from its bone, which puts the right end of the top at (1.1,
    // 2.0). Bounds taken from the object at x = 1.5 would span only 1.2 to 1.8 across and end at
    // 1.6 in height, so this holds only if they follow the bones.
    EXPECT_EQ(skin->worldBounds().Contains({0.8f + 0.3f, 1.4f + 0.6f, 1}), true);
}

TEST_F(Render, StaticGeometryIsMergedIntoFewDrawCalls) {
    BuildRoom();
    auto shared = std::make_shared<Material>();
    shared->color = {0.6f, 0.5f, 0.4f, 1};
    std::vector<MeshRenderer*> books;
    for (int i = 0; i < 60; ++i) {
        // Three rows of twenty books. Book 25 has column 5 and row 1, which puts it at x = -2.5 +
        // 1.25 = -1.25 and y = 0.35.
        GameObject* go = Box("Book", {-2.5f + (i % 20) * 0.25f, 0.1f + (i / 20) * 0.25f, 3.5f},
                             {0.2f, 0.2f, 0.2f}, {1, 1, 1, 1});
        auto* r = go->GetComponent<MeshRenderer>();
        // Box() gives every object a material of its own. With those the books could not share
        // runs, so each gets the common one before the batches are built.
        r->materials[0] = AssetRef<Material>(shared);
        books.push_back(r);
    }
    renderer_->OnSceneLoaded(scene());  // as after a scene load: the batches are built again
    Snap();
    // The limit checked below counts nine materials: one for each of the room's eight boxes and
    // one for all the books. With litParts at 4 it is 9 * 6 = 54 runs, where 68 renderers drawn
    // singly in six passes would take 408.
    int allOn = renderer_->stats().batchRuns;
    EXPECT_EQ(renderer_->stats().batchedRenderers, 68);  // the room's 8 boxes and 60 books
    // At most one run per material and pass (the lit pass draws each part of the screen apart).
    EXPECT_LE(allOn, 9 * (2 + renderer_->stats().litParts));
    // Switches off every second book, 30 in all, so that no two neighbours in the order of
    // creation are both left on.
    for (size_t i = 0; i < books.size(); i += 2)
        books[i]->SetEnabled(false);
    Snap();
    EXPECT_GT(renderer_->stats().batchRuns, allOn);  // the gaps split the runs, but the books stay merged
}

TEST_F(Render, ThePictureIsWorkedOnWhileTheMonsterHunts) {
    BuildRoom();
    test::Picture plain = Snap();
    auto* pp = camera_->AddComponent<PostProcessLayer>();
    // Grain is switched off so that it has no part in the colours measured below.
    pp->grain = 0;
    test::Picture hunted = Snap();
    EXPECT_LT(Saturation(hunted), Saturation(plain) * 0.7);
    pp->SetEnabled(false);
    // A disabled layer must leave no trace: the picture has to match the one from before the
    // component was added, to within 2 levels for nearly every pixel.
    EXPECT_LT(Snap().Differs(plain, 2), 0.001);

    BloodOverlay::SetAmount(0.4f);
    // The amount is read when the frame is drawn, so each value is set, drawn and measured before
    // the next one replaces it.
    double chased = EdgeRedness(Snap());
    BloodOverlay::SetAmount(1);
    double killed = EdgeRedness(Snap());
    BloodOverlay::SetAmount(0);
    EXPECT_GT(chased, EdgeRedness(plain) + 5);
    EXPECT_GT(killed, chased + 5);
}

TEST_F(Render, PostProcessingAndBloodDrawnInOnePassLookAsInTwo) {
    BuildRoom();
    double plain = EdgeRedness(Snap());
    camera_->AddComponent<PostProcessLayer>()->grain = 0;
    BloodOverlay::SetAmount(0.6f);
    test::Picture together = Snap();
    // An effect between them has each drawn apart, the picture handed on through the targets.
    camera_->AddComponent<PassThrough>();
    // Taken while the blood amount is still 0.6, as for the first picture, so that the extra pass
    // is the only difference between the two.
    test::Picture apart = Snap();
    BloodOverlay::SetAmount(0);
    EXPECT_LT(together.Differs(apart, 2), 0.001);
    // Two pictures that both lack the blood would match as well. This check and the next make sure
    // that the comparison had something to compare.
    EXPECT_GT(EdgeRedness(together), plain + 5) << "no blood";
    EXPECT_GT(together.StdDev(), 3) << "nothing to compare: the picture is flat";
}

TEST_F(Render, OutlinesAndTheInterfaceDrawOverThePicture) {
    BuildRoom();
    auto* outline = scene().Find("Crate")->AddComponent<Outline>();
    outline->outlineColor = {0, 1, 0, 1};
    outline->outlineWidth = 12;  // two pixels in this small window
    test::Picture with = Snap();
    EXPECT_GT(ShareOf(with, 0, 255, 0, 30), 0.001);
    outline->SetEnabled(false);
    test::Picture without = Snap();
    // Exactly zero: nothing in the room comes near this green, so the pixels counted before were
    // the outline's alone.
    EXPECT_EQ(ShareOf(without, 0, 255, 0, 30), 0);

    GameObject* canvas = scene().CreateGameObject("UICanvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    auto* group = canvas->AddComponent<CanvasGroup>();
    GameObject* panel = scene().CreateGameObject("Dread", canvas->transform());
    panel->AddComponent<RectTransform>()->Stretch();
    panel->AddComponent<Image>()->color = {0, 0, 1, 1};
    EXPECT_GT(ShareOf(Snap(), 0, 0, 255, 10), 0.99);
    // The group sits on the canvas and the panel is its child, so its alpha has to reach down to
    // hide the panel. The result is compared with the picture taken after the outline went off.
    group->alpha = 0;
    EXPECT_LT(Snap().Differs(without, 2), 0.001);
}

TEST_F(Render, RoundImagesLookTheSameWithoutTheirClearCornersAtEverySize) {
    BuildRoom();
    // A soft-edged disc, its colour changing across it, over the room: magnified, at its size and
    // smaller (its coarser mipmap levels blending in), squashed.
    const int n = 128;
    std::vector<unsigned char> px(static_cast<size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Measures from the centre of the texel, as a fraction of the width, so the disc is
            // symmetric about the middle of the texture.
            float dx = (x + 0.5f) / n - 0.5f, dy = (y + 0.5f) / n - 0.5f;
            // Opaque up to radius 0.45, clear from 0.49 on. At 0.47 it is (0.49 - 0.47) / 0.04 =
            // 0.5. The corners, about 0.7 from the middle, are fully clear.
            float a = std::clamp((0.49f - std::sqrt(dx * dx + dy * dy)) / 0.04f, 0.0f, 1.0f);
            unsigned char* p = &px[(static_cast<size_t>(y) * n + x) * 4];
            // The largest x is 127, so the value ends at 254 and still fits a byte.
            p[0] = static_cast<unsigned char>(x * 2);
            p[1] = static_cast<unsigned char>(y * 2);
            p[2] = 200;
            p[3] = static_cast<unsigned char>(a * 255);
        }
    auto disc = Texture::FromPixels("disc", n, n, std::move(px));
    GameObject* canvas = scene().CreateGameObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>()->referenceResolution = {320, 180};  // a canvas unit is a pixel
    struct Placed {
        float x, y, w, h;  // of the 320 x 180 screen, from the lower left
    } placed[] = {{90, 90, 170, 170}, {40, 40, 128, 128}, {250, 120, 100, 100},
                  {280, 40, 64, 64},  {160, 30, 150, 56}, {200, 150, 40, 40}};
    for (const Placed& p : placed) {
        GameObject* go = scene().CreateGameObject("Round", canvas->transform());
        auto* rt = go->AddComponent<RectTransform>();
        // With both anchors at the lower left corner the position counts from there and sizeDelta
        // is the size itself.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = {p.x, p.y};
        rt->sizeDelta = {p.w, p.h};
        auto* image = go->AddComponent<RawImage>();
        image->texture = AssetRef<Texture>(disc);
        // At alpha 0.8 whatever lies beneath shows through, so a pixel left out or drawn twice
        // where pieces meet would change the picture.
        image->color = {1, 1, 1, 0.8f};
    }
    UiRenderer* ui = renderer_->ui();
    ASSERT_NE(ui, nullptr);
    ui->cutClearCorners = false;
    test::Picture whole = Snap();
    // Read before the next Snap(), which counts anew.
    const int squares = ui->canvasVertexCount();
    ui->cutClearCorners = true;
    test::Picture cut = Snap();
    // Cutting corners adds vertices. At least 16 more are asked for, as when four of the six
    // images gain four each.
    EXPECT_GE(ui->canvasVertexCount() - squares, 4 * 4) << "the images were drawn whole";
    // Threshold 0 makes a difference of a single level count, and not one pixel may have it.
    EXPECT_EQ(cut.Differs(whole, 0), 0.0) << "the picture changed";
    EXPECT_GT(whole.StdDev(), 3) << "nothing to compare: the picture is flat";
}

TEST_F(Render, BrokenMeshesAreReportedAndNotDrawn) {
    BuildRoom();
    test::Picture base = Snap();
    auto bad = Mesh::Box({1, 1, 1});
    bad->name = "Broken";
    bad->indices.push_back(9999);  // past the positions, and no longer a multiple of three
    // A red box in plain view of the camera, so it would show clearly in the comparison if it were
    // drawn.
    auto* r = Box("Bad", {0, 1, 1}, {1, 1, 1}, {1, 0, 0, 1})->GetComponent<MeshRenderer>();
    r->mesh = AssetRef<Mesh>(bad);
    Log::ClearHistory();
    test::Picture p = Snap();
    // The second frame meets the same broken mesh again and must not add another report.
    Snap();
    EXPECT_TRUE(Log::Contains("mesh Broken"));
    EXPECT_LT(p.Differs(base, 2), 0.001);
    int reports = 0;
    for (auto& e : Log::History())
        reports += e.text.find("mesh Broken") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST_F(Render, TextIsLegibleFromItsFirstFrame) {
    GameObject* canvas = scene().CreateGameObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* back = scene().CreateGameObject("Back", canvas->transform());
    // A black panel fills the window behind the label, so any bright pixel belongs to the text.
    back->AddComponent<RectTransform>()->Stretch();
    back->AddComponent<Image>()->color = {0, 0, 0, 1};
    GameObject* label = scene().CreateGameObject("Label", canvas->transform());
    label->AddComponent<RectTransform>()->Stretch();
    auto* text = label->AddComponent<Text>();
    text->text = "Pick Up (Key)";
    for (int size : {150, 230}) {  // sizes not baked before: the font atlas is rebuilt for each
        text->fontSize = size;
        test::Picture p = Snap();
        // Strokes of letters: some bright pixels in the middle band, far from all of them.
        long bright = 0, n = 0;
        // The band is rows 67 to 111 and columns 40 to 279, which is 10,800 pixels. The limits
        // below ask for more than 324 and fewer than 6,480 bright ones: neither missing text nor
        // solid blocks in place of letters would pass.
        for (int y = p.h * 3 / 8; y < p.h * 5 / 8; ++y)
            for (int x = p.w / 8; x < p.w * 7 / 8; ++x, ++n)
                bright += p.px[(static_cast<size_t>(y) * p.w + x) * 4] > 200;
        double share = static_cast<double>(bright) / n;
        EXPECT_GT(share, 0.03) << size;
        EXPECT_LT(share, 0.6) << size;
        EXPECT_LT(p.Mean(0, 0, 1, 0.2), 1) << size;  // nothing drawn above the line
        // From the second frame on the glyphs come from the atlas's coverage alone, the same.
        EXPECT_EQ(Snap().Differs(p, 0), 0) << size;
    }
    // The atlas belongs to the interface's own ImGui context, so that one is made current just to
    // read the texture's name, and the previous one is put back afterwards.
    ImGuiContext* prev = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(renderer_->ui()->context());
    glBindTexture(GL_TEXTURE_2D,
                  static_cast<GLuint>(reinterpret_cast<std::intptr_t>(ImGui::GetIO().Fonts->TexID)));
    ImGui::SetCurrentContext(prev);
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(format, GL_R8) << "the font atlas keeps four bytes a texel";
}

TEST_F(Render, AFileTextureLetsGoOfItsPixelsOnceDrawnAndReadsThemAgainWhenAsked) {
    // A two-colour picture file (red left, blue right) on a panel over the whole window.
    std::string file = dataDir() + "/panel.png";
    std::vector<unsigned char> rgba(8 * 4 * 4);
    for (int i = 0; i < 32; ++i) {
        bool left = i % 8 < 4;
        rgba[i * 4] = left ? 255 : 0;
        rgba[i * 4 + 2] = left ? 0 : 255;
        rgba[i * 4 + 3] = 255;
    }
    ASSERT_TRUE(stbi_write_png(file.c_str(), 8, 4, 4, rgba.data(), 8 * 4));
    std::string error;
    std::shared_ptr<Texture> tex = Texture::LoadImageFile(file, error);
    ASSERT_TRUE(tex) << error;
    // Without smoothing the border between red and blue stays sharp, so nearly all pixels are
    // close to one of the two colours.
    tex->smooth = false;
    GameObject* canvas = scene().CreateGameObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* panel = scene().CreateGameObject("Panel", canvas->transform());
    panel->AddComponent<RectTransform>()->Stretch();
    auto* image = panel->AddComponent<RawImage>();
    image->texture = AssetRef<Texture>(tex);

    // The first drawing uploads the picture, after which the texture lets its own copy of the
    // pixels go.
    test::Picture first = Snap();
    EXPECT_TRUE(tex->pixelsDropped());
    EXPECT_TRUE(tex->pixels.empty());
    EXPECT_GT(first.Mean(0, 0, 0.45, 1), 70);  // red on the left: (255 + 0 + 0) / 3
    EXPECT_GT(ShareOf(first, 255, 0, 0, 10), 0.45);
    EXPECT_GT(ShareOf(first, 0, 0, 255, 10), 0.45);

    // Asked for, the pixels are read again as they were; drawing needs no new upload.
    EXPECT_EQ(tex->GetPixel(0, 0).r, 1.0f);
    EXPECT_EQ(tex->GetPixel(7, 0).b, 1.0f);
    EXPECT_FALSE(tex->pixelsDropped());
    EXPECT_LT(Snap().Differs(first, 2), 0.001);

    // A changed texture keeps its pixels: the file no longer holds them.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            tex->SetPixel(x, y, {0, 1, 0, 1});
    // Writing pixels alone is not enough here: the raised version tells the renderer that its
    // uploaded copy is out of date.
    ++tex->version;
    test::Picture green = Snap();
    EXPECT_GT(ShareOf(green, 0, 255, 0, 10), 0.99);
    EXPECT_FALSE(tex->pixelsDropped());
    EXPECT_EQ(tex->GetPixel(3, 2).g, 1.0f);

    // A dropped texture whose file went away is drawn white, once reported.
    std::shared_ptr<Texture> gone = Texture::LoadImageFile(file, error);
    ASSERT_TRUE(gone);
    image->texture = AssetRef<Texture>(gone);
    Snap();
    // The pixels must be gone before the file is removed; otherwise the texture could still be
    // uploaded from memory and the failing read would never happen.
    ASSERT_TRUE(gone->pixelsDropped());
    std::filesystem::remove(file);
    // Asks for a new upload, which needs the pixels and so the file that is no longer there.
    ++gone->version;
    Log::ClearHistory();
    EXPECT_GT(ShareOf(Snap(), 255, 255, 255, 10), 0.99);
    Snap();
    // Asking for a pixel meets the same missing file and gives a clear colour, although drawing
    // shows white. Together with the two frames drawn, this must still leave a single report.
    EXPECT_EQ(gone->GetPixel(0, 0).a, 0.0f);
    int reports = 0;
    for (auto& e : Log::History())
        reports += e.text.find("panel.png cannot be read again") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST_F(Render, ALinkedProgramIsMadeAgainFromTheDriversCopyAndADamagedCopyIsRefused) {
    if (!GlProgram::CanStoreLinked()) GTEST_SKIP() << "this driver gives no linked programs back";
    const char* vs = "layout(location = 0) in vec3 aPos;\nvoid main() { gl_Position = vec4(aPos, 1.0); }\n";
    const char* fs = "layout(location = 0) out vec4 o;\nuniform vec4 uColor;\nvoid main() { o = uColor; }\n";
    GlProgram built;
    std::string err;
    ASSERT_TRUE(built.Build(false, vs, fs, err)) << err;
    std::vector<unsigned char> bytes;
    GLenum format = 0;
    // The format comes from the driver along with the bytes, and Load() needs both as they were
    // saved.
    ASSERT_TRUE(built.Save(bytes, format));
    ASSERT_FALSE(bytes.empty());

    GlProgram again;
    ASSERT_TRUE(again.Load(format, bytes));
    // Both programs are alive at once, so a different id shows that a second one was really made.
    EXPECT_NE(again.id(), built.id());
    EXPECT_GE(again.Loc("uColor"), 0) << "the uniforms came back with the program";

    // Cut short or overwritten: refused, nothing made (the caller compiles the source instead).
    std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
    std::vector<unsigned char> scrambled = bytes;
    // Flips bits in every seventh byte. The XOR value is not zero, so each of these bytes really
    // changes, while the length stays right.
    for (size_t i = 0; i < scrambled.size(); i += 7)
        scrambled[i] ^= 0x5a;
    for (const auto* damaged : {&cut, &scrambled}) {
        GlProgram bad;
        EXPECT_FALSE(bad.Load(format, *damaged));
        EXPECT_FALSE(bad.valid());
    }
    EXPECT_FALSE(GlProgram().Load(format, {}));
    // Refusing the damaged copies must also leave no OpenGL error pending, which a later check
    // would take for its own.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Render, ALowerResolutionStillFillsTheWindow) {
    BuildRoom();
    Screen::SetResolution(160, 90, true);
    EXPECT_EQ(Screen::width(), 160);
    test::Picture p = Snap();
    // The scene is drawn at 160 x 90, yet the picture read back has the size of the window.
    EXPECT_EQ(p.w, 320);
    EXPECT_GT(p.Mean(0.4, 0.4, 0.6, 0.6), Corners(p) * 2 + 10);
}

TEST_F(Render, AProgramPutAwayComesBackFromTheDriversCopyWhenNextUsed) {
    const std::string vs = "in vec3 aPos;\nvoid main() { gl_Position = vec4(aPos, 1.0); }\n";
    const std::string fs = "uniform vec4 uColor;\nout vec4 fragColor;\nvoid main() { fragColor = uColor; }\n";
    std::string err;
    GlProgram plain;
    ASSERT_TRUE(plain.Build(false, vs, fs, err)) << err;
    // No linked copy was kept for this program, so putting it away has to leave it in place: there
    // would be nothing to make it from again.
    plain.PutAway();
    EXPECT_TRUE(plain.made()) << "a program without a copy was let go";

    GlProgram kept;
    ASSERT_TRUE(kept.Build(false, vs, fs, err)) << err;
    if (!kept.KeepLinkedCopy(false, vs, fs)) GTEST_SKIP() << "this driver gives no linked programs";
    kept.PutAway();
    EXPECT_FALSE(kept.made());
    // Put away, the program is no longer made but still valid: made() asks whether it exists in
    // the driver now, valid() whether it can be used. Loc() and Use() each bring it back.
    EXPECT_TRUE(kept.valid());
    EXPECT_GE(kept.Loc("uColor"), 0) << "a uniform asked for before use did not bring it back";
    EXPECT_TRUE(kept.made());
    kept.PutAway();
    kept.Use();
    EXPECT_TRUE(kept.made());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Render, SharedProgramsUnusedForAWhileArePutAwayAndDrawTheSameWhenBack) {
    BuildRoom();
    // Lowered so that the four plain frames below are enough for unused programs to be put away.
    renderer_->litProgramsKeptFrames = 2;
    auto* outline = scene().Find("Crate")->AddComponent<Outline>();
    outline->outlineColor = {0, 1, 0, 1};
    outline->outlineWidth = 12;
    auto* pp = camera_->AddComponent<PostProcessLayer>();
    pp->grain = 0;
    auto everything = [&](bool on) {
        outline->SetEnabled(on);
        pp->SetEnabled(on);
        BloodOverlay::SetAmount(on ? 0.5f : 0);
    };
    everything(true);
    Snap();
    // The programs held are counted on the second frame with everything on, and this picture is
    // the reference for the return.
    test::Picture first = Snap();
    const int heldWithAll = renderer_->stats().sharedProgramsHeld;
    everything(false);
    for (int i = 0; i < 4; ++i)
        Snap();
    const int heldPlain = renderer_->stats().sharedProgramsHeld;
    test::Picture plain = Snap();
    EXPECT_LE(heldPlain, heldWithAll - 2) << "the outline's and the picture's programs were kept";
    EXPECT_GE(heldPlain, 1) << "the depth program of every frame was put away";
    everything(true);
    test::Picture back = Snap();
    EXPECT_EQ(renderer_->stats().sharedProgramsHeld, heldWithAll);
    EXPECT_LT(back.Differs(first, 2), 0.001) << "the programs made again drew differently";
    // The match with the first picture would also hold if the effects had drawn nothing either
    // time, so more than 2,880 pixels must differ from the plain one.
    EXPECT_GT(back.Differs(plain, 8), 0.05) << "the outline and the picture's passes drew nothing";
    EXPECT_FALSE(Log::Contains("OpenGL reported error"));
}

// Overrides only the choice of OpenGL. The fixture's SetUp() sees that the open window is of the
// other kind, closes it and opens one with OpenGL ES.
class RenderEs : public test::RenderTest {
    bool gles() const override { return true; }
};

TEST_F(RenderEs, OpenGlEsDrawsTheLitRoomToo) {
    ASSERT_TRUE(Display::isGles());
    // Clears earlier messages, so an OpenGL error found at the end was logged by this test.
    Log::ClearHistory();
    BuildRoom();
    scene().Find("Crate")->AddComponent<Outline>()->outlineWidth = 12;
    camera_->AddComponent<PostProcessLayer>();
    BloodOverlay::SetAmount(0.4f);
    test::Picture p = Snap();
    EXPECT_GT(p.Mean(0.4, 0.4, 0.6, 0.6), Corners(p) * 2 + 10);
    EXPECT_GT(EdgeRedness(p), 5);
    EXPECT_FALSE(Log::Contains("OpenGL reported error"));
}

}  // namespace
}  // namespace nyx
