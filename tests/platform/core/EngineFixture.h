#pragma once
// A headless engine on the virtual clock with a scene built in code.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/app/Console.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

namespace nyx::test {

inline std::string TempDir(const std::string& tag) {
    auto base = std::filesystem::temp_directory_path() /
                ("nyx-" + tag + "-" + std::to_string(::getpid()) + "-" +
                 std::to_string(reinterpret_cast<std::uintptr_t>(&tag) & 0xffff));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    return base.string();
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir_ = TempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        EngineOptions o;
        o.dataDir = dataDir_;
        engine_ = std::make_unique<Engine>(o, std::make_unique<VirtualClock>(1'000'000.0));
    }
    void TearDown() override {
        engine_.reset();
        std::filesystem::remove_all(dataDir_);
    }
    Scene& scene() { return engine_->scenes().active(); }
    void Frames(int n) { engine_->RunFrames(n); }
    /// Runs frames (60 a second) until `done` holds or `maxSeconds` have passed; returns the
    /// seconds run.
    template <class F>
    float RunUntil(F done, float maxSeconds) {
        int frames = 0;
        while (!done() && frames < static_cast<int>(maxSeconds * 60)) {
            Frames(1);
            ++frames;
        }
        return static_cast<float>(frames) / 60.0f;
    }

    /// Runs a console command, which must succeed, and the frames it asks to wait.
    void RunCommand(const std::string& line) {
        CommandResult r = Console::Execute(line);
        ASSERT_EQ(r.status, CommandResult::Status::Ok) << line << ": " << r.line;
        if (r.waitFrames) Frames(r.waitFrames);
        if (r.waitSeconds > 0) Frames(static_cast<int>(r.waitSeconds * 60 + 0.5));
    }

    /// The middle of an interface control (shown or not) on the screen, in pixels.
    Vector2 CentreOf(const std::string& name) {
        GameObject* go = scene().FindIncludingInactive(name);
        EXPECT_NE(go, nullptr) << name;
        auto* rt = go ? go->GetComponent<RectTransform>() : nullptr;
        return rt ? rt->ScreenRect().center() : Vector2{};
    }
    /// A mouse click at `at` (move, press, release), a frame each.
    void Click(Vector2 at) {
        Input::QueueMouseMove(at, {});
        Frames(1);
        Input::QueueMouseButton(0, true);
        Frames(1);
        Input::QueueMouseButton(0, false);
        Frames(1);
    }
    /// A touch of `finger` in `phase` at `at`, and a frame.
    void Touch(int finger, TouchPhase phase, Vector2 at) {
        Input::QueueTouch(finger, phase, at);
        Frames(1);
    }
    /// A finger that touches `at` and lets go, a frame each.
    void Tap(Vector2 at, int finger = 3) {
        Touch(finger, TouchPhase::Began, at);
        Touch(finger, TouchPhase::Ended, at);
    }
    Engine& engine() { return *engine_; }
    const std::string& dataDir() const { return dataDir_; }

    std::string dataDir_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace nyx::test
