// A renderer's own material values drawn over its shared material: the dissolve, the tint and the
// colour, without touching the material or the other renderers that share it.
#include <gtest/gtest.h>

#include <functional>

#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/RenderFixture.h"

namespace nyx {
namespace {

using PropertyBlocks = test::RenderTest;

/// Mean of one channel (0 red, 1 green, 2 blue) over a rectangle in fractions of the picture.
double Channel(const test::Picture& p, int ch, double x0, double y0, double x1, double y1) {
    double sum = 0;
    long n = 0;
    for (int y = static_cast<int>(y0 * p.h); y < static_cast<int>(y1 * p.h); ++y)
        for (int x = static_cast<int>(x0 * p.w); x < static_cast<int>(x1 * p.w); ++x) {
            sum += p.px[(static_cast<size_t>(y) * p.w + x) * 4 + ch];
            ++n;
        }
    return n ? sum / n : 0;
}

TEST_F(PropertyBlocks, DissolveTintAndColourChangeOnlyTheRendererThatHasThem) {
    BuildRoom();
    // Two glowing cards side by side sharing one material, in front of the camera.
    auto glow = std::make_shared<Material>();
    glow->color = {0.8f, 0.8f, 0.8f, 1};
    glow->emission = {0.6f, 0.6f, 0.6f, 1};
    glow->unlit = true;
    auto card = [&](const char* name, float x) {
        GameObject* go = scene().CreateGameObject(name);
        go->transform()->SetPosition({x, 1.6f, -2.0f});
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = AssetRef<Mesh>(Mesh::Box({0.5f, 0.5f, 0.02f}));
        r->materials.emplace_back(glow);
        return r;
    };
    MeshRenderer* left = card("Left", -0.35f);
    card("Right", 0.35f);
    const double L[4] = {0.2, 0.3, 0.45, 0.7}, R[4] = {0.55, 0.3, 0.8, 0.7};
    auto left3 = [&](const test::Picture& p, int ch) { return Channel(p, ch, L[0], L[1], L[2], L[3]); };
    auto right3 = [&](const test::Picture& p, int ch) { return Channel(p, ch, R[0], R[1], R[2], R[3]); };
    test::Picture plain = Snap();
    ASSERT_GT(left3(plain, 0), 150) << "the cards glow";

    MaterialPropertyBlock gone, half, red, green;
    gone.SetFloat("_Cutout", 1);
    half.SetFloat("_Cutout", 0.5f);
    red.SetColor("_TintColor", {1, 0, 0, 1});
    green.SetColor("_Color", {0, 1, 0, 1});
    double base = left3(plain, 0);
    struct Case {
        const char* what;
        const MaterialPropertyBlock& block;
        std::function<void(double r, double g, double b)> check;
    } cases[] = {
        {"dissolved", gone, [&](double r, double, double) { EXPECT_LT(r, 90) << "the room shows through"; }},
        {"tinted red", red,
         [&](double r, double g, double b) {
             EXPECT_NEAR(r, base, 25);
             EXPECT_LT(g, 30);
             EXPECT_LT(b, 30);
         }},
        {"coloured green", green,
         [&](double r, double g, double b) {
             EXPECT_GT(g, r + 50) << "the base colour is replaced";
             EXPECT_NEAR(r, b, 5);
             EXPECT_GT(r, 60) << "the emission stays";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        left->SetPropertyBlock(c.block);
        test::Picture p = Snap();
        SavePicture(std::string("block_") + c.what + ".png");
        c.check(left3(p, 0), left3(p, 1), left3(p, 2));
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(right3(p, ch), right3(plain, ch), 2) << "the other card is unchanged";
    }
    // Half dissolved: some of the card is left, some shows the room.
    left->SetPropertyBlock(half);
    double partly = left3(Snap(), 0);
    EXPECT_GT(partly, 60);
    EXPECT_LT(partly, base - 30);
    EXPECT_EQ(glow->color, (Color{0.8f, 0.8f, 0.8f, 1}));
    // Without a block it is the material as it is.
    left->SetPropertyBlock(MaterialPropertyBlock{});
    EXPECT_NEAR(left3(Snap(), 0), base, 2);
}

}  // namespace
}  // namespace nyx
