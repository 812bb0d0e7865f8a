#pragma once
// Pictures in tests: a hidden window on SDL's offscreen driver (EGL, Mesa), the renderer of a
// headless engine drawing into it, and a small dark room lit by a flashlight.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/app/Display.h"
#include "platform/core/EngineFixture.h"
#include "platform/render/BloodOverlay.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/VolumetricLightBeam.h"

namespace nyx::test {

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;  // RGBA, top row first
    /// Mean brightness (0..255) of a rectangle given in fractions of the picture.
    double Mean(double x0, double y0, double x1, double y1) const {
        double sum = 0;
        long n = 0;
        for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y)
            for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x) {
                const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                sum += (p[0] + p[1] + p[2]) / 3.0;
                ++n;
            }
        return n ? sum / n : 0;
    }
    double StdDev() const {
        double m = Mean(0, 0, 1, 1), s = 0;
        for (size_t i = 0; i < px.size(); i += 4) {
            double v = (px[i] + px[i + 1] + px[i + 2]) / 3.0 - m;
            s += v * v;
        }
        return std::sqrt(s / (px.size() / 4.0));
    }
    /// Share of pixels that differ from `o` by more than `threshold` in any channel.
    double Differs(const Picture& o, int threshold = 8) const {
        if (o.px.size() != px.size()) return 1;
        long n = 0;
        for (size_t i = 0; i < px.size(); i += 4)
            for (int c = 0; c < 3; ++c)
                if (std::abs(px[i + c] - o.px[i + c]) > threshold) {
                    ++n;
                    break;
                }
        return static_cast<double>(n) / (px.size() / 4.0);
    }
};

class RenderTest : public EngineTest {
protected:
    /// OpenGL ES 3 instead of OpenGL 3.3 core.
    virtual bool gles() const { return false; }
    void SetUp() override {
        EngineTest::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // NOTE: the window stays open from test to test: closing the last OpenGL context unloads
        // Mesa's driver, whose few kept allocations the leak checker then reports as ours.
        if (Display::IsOpen() && Display::isGles() != gles()) Display::Close();
        if (!Display::IsOpen() && !Display::Open("Nyxmoor tests", 320, 180, true, gles()))
            GTEST_SKIP() << "no offscreen OpenGL here";
        Screen::SetSize(320, 180);
        Screen::SetResolution(320, 180, true);
        renderer_ = engine().module<Renderer>();
        ASSERT_NE(renderer_, nullptr);
        std::string err;
        if (!renderer_->EnsureContext(err)) GTEST_SKIP() << "no offscreen OpenGL here: " << err;
    }
    void TearDown() override {
        RenderSettings::Reset();
        BloodOverlay::SetAmount(0);
        EngineTest::TearDown();  // the renderer frees its GPU objects while the context lives
        Screen::SetSize(1280, 720);
        Screen::SetResolution(1280, 720, true);
    }
    Picture Snap() {
        Picture p;
        renderer_->DrawFrame();
        p.px = renderer_->ReadPixels(p.w, p.h);
        return p;
    }
    /// With NYX_SAVE_PICTURES=DIR, writes the current frame to DIR/name (to look at by eye).
    void SavePicture(const std::string& name) {
        std::string err;
        if (const char* dir = std::getenv("NYX_SAVE_PICTURES"))
            renderer_->Screenshot(std::string(dir) + "/" + name, err);
    }
    GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, Color c) {
        GameObject* go = scene().CreateGameObject(name);
        go->transform()->SetPosition(pos);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = AssetRef<Mesh>(Mesh::Box(size));
        auto m = std::make_shared<Material>();
        m->color = c;
        r->materials.emplace_back(m);
        return go;
    }
    /// A 6 x 3 x 8 room around the origin with a few pieces of furniture, a camera at its back
    /// looking in, and the flashlight on the camera.
    void BuildRoom() {
        RenderSettings::ambientLight = {0.03f, 0.03f, 0.04f, 1};
        Color wall{0.7f, 0.65f, 0.6f, 1};
        Box("Floor", {0, -0.05f, 0}, {6, 0.1f, 8}, {0.5f, 0.4f, 0.3f, 1});
        Box("Ceiling", {0, 3.05f, 0}, {6, 0.1f, 8}, wall);
        Box("WallL", {-3.05f, 1.5f, 0}, {0.1f, 3, 8}, wall);
        Box("WallR", {3.05f, 1.5f, 0}, {0.1f, 3, 8}, wall);
        Box("WallFar", {0, 1.5f, 4.05f}, {6, 3, 0.1f}, wall);
        Box("WallNear", {0, 1.5f, -4.05f}, {6, 3, 0.1f}, wall);
        Box("Wardrobe", {-1.5f, 1, 2.5f}, {1.2f, 2, 0.6f}, {0.35f, 0.2f, 0.1f, 1});
        Box("Crate", {1.2f, 0.4f, 1.0f}, {0.8f, 0.8f, 0.8f}, {0.5f, 0.35f, 0.2f, 1});
        camera_ = scene().CreateGameObject("Main Camera");
        camera_->tag = "MainCamera";
        camera_->transform()->SetPosition({0, 1.6f, -3.2f});
        camera_->AddComponent<Camera>()->nearClipPlane = 0.05f;
        GameObject* lamp = scene().CreateGameObject("PlayerLight", camera_->transform());
        lamp->tag = "PlayerLight";
        lamp->transform()->SetLocalPosition({0.15f, -0.15f, 0.1f});
        flashlight_ = lamp->AddComponent<Light>();
        flashlight_->type = LightType::Spot;
        flashlight_->range = 12;
        flashlight_->spotAngle = 50;
        flashlight_->innerSpotAngle = 25;
        flashlight_->intensity = 2.5f;
        flashlight_->shadows = LightShadows::Soft;
        lamp->AddComponent<VolumetricLightBeam>();
    }

    Renderer* renderer_ = nullptr;
    GameObject* camera_ = nullptr;
    Light* flashlight_ = nullptr;
};

}  // namespace nyx::test
