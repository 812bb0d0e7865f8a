// The scene loader on any file: glTF text, or binary glTF when the input starts with "glTF".
// A scene it takes becomes the active scene of a headless engine: its colliders join the physics
// world and its navigation mesh is built.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzEngine.h"
#include "platform/core/SceneManager.h"
#include "platform/scene/SceneFile.h"

namespace {
nyx::fuzz::FuzzEngine* g_engine = nullptr;
std::string_view g_input;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_engine = new nyx::fuzz::FuzzEngine("scene");
    nyx::SceneManager::RegisterBuilder("FuzzScene", [](nyx::Scene& scene, std::string& error) {
        bool binary = g_input.substr(0, 4) == "glTF";
        // Buffers named by the file are looked for beside the shipped scenes.
        return nyx::LoadSceneData(scene, "fuzz.gltf", g_input, binary, nyx::Assets::Root() + "/scenes",
                                  error);
    });
    nyx::SceneManager::RegisterBuilder("FuzzEmpty", [](nyx::Scene&, std::string&) { return true; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    g_input = std::string_view(reinterpret_cast<const char*>(data), size);
    nyx::Engine& engine = g_engine->engine();
    std::string error;
    // Loading makes the objects, wakes their components, puts the colliders into the physics
    // world and builds the navigation mesh. No frame runs: a scene's own start-up (the loading
    // scene loads the whole level) is not the loader's.
    if (engine.scenes().LoadNow("FuzzScene", error)) engine.scenes().LoadNow("FuzzEmpty", error);
    return 0;
}
