#pragma once
// A headless engine that lives for a whole fuzzing run, on the virtual clock, with a data
// directory of its own that goes when the run ends.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace nyx::fuzz {

class FuzzEngine {
public:
    explicit FuzzEngine(const std::string& tag) {
        dir_ =
            (std::filesystem::temp_directory_path() / ("nyx-fuzz-" + tag + "-" + std::to_string(::getpid())))
                .string();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        Log::SetEcho(false);  // rejected inputs log a great deal
        EngineOptions o;
        o.headless = true;
        o.dataDir = dir_;
        engine_ = std::make_unique<Engine>(o, std::make_unique<VirtualClock>(1'000'000.0));
    }
    ~FuzzEngine() {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    Engine& engine() { return *engine_; }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace nyx::fuzz
