#pragma once
// A headless engine on the virtual clock with a scene built in code.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"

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
    Engine& engine() { return *engine_; }
    const std::string& dataDir() const { return dataDir_; }

    std::string dataDir_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace nyx::test
