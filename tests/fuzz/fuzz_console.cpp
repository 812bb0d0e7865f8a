// The console's parser and commands on the shipped level: each input is a script of command
// lines run on a started Level1, its waits held to a few frames. The level is started again when
// a script has left it (the game over and its return to the menu).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzEngine.h"
#include "platform/app/Console.h"
#include "platform/core/SceneManager.h"

namespace {
nyx::fuzz::FuzzEngine* g_engine = nullptr;
constexpr int kStartFrames = 40;    // the level's start sequence runs in these
constexpr int kFramesPerInput = 4;  // all waits of one script together
constexpr size_t kLinesPerInput = 16;

void StartLevel() {
    std::string error;
    if (!g_engine->engine().scenes().LoadNow("Level1", error))
        __builtin_trap();  // the shipped level must load
    g_engine->engine().RunFrames(kStartFrames);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_engine = new nyx::fuzz::FuzzEngine("console");
    StartLevel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nyx::Engine& engine = g_engine->engine();
    if (engine.scenes().active().name() != "Level1") StartLevel();
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines = nyx::Console::SplitScript(text);
    int frames = 0;
    for (size_t i = 0; i < lines.size() && i < kLinesPerInput; ++i) {
        // Pictures are written to named files, and the commands that leave the level would spend
        // each input on loading it again; the rest of each line is still parsed.
        std::vector<std::string> tokens;
        try {
            tokens = nyx::Console::Tokenize(lines[i]);
        } catch (const nyx::CommandError&) {
        }
        if (!tokens.empty() &&
            (tokens[0] == "screenshot" || tokens[0] == "newgame" || tokens[0] == "continue" ||
             (tokens[0] == "scene" && tokens.size() == 2 && nyx::SceneManager::HasSource(tokens[1]))))
            continue;
        nyx::CommandResult r = nyx::Console::Execute(lines[i]);
        if (r.status != nyx::CommandResult::Status::Ok && r.line.empty())
            __builtin_trap();  // a reason is due
        int want = r.waitFrames + static_cast<int>(std::min(r.waitSeconds, 1.0) * 60.0);
        int n = std::min(want, kFramesPerInput - frames);
        if (n > 0) {
            engine.RunFrames(n);
            frames += n;
        }
        engine.scenes().ProcessPending();
    }
    return 0;
}
