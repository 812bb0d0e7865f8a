// Reading the shipped level's scene file, the part of a level load that is the file's own:
//   BM_Level1Document   the glTF text and its buffer read and parsed into a document;
//   BM_Level1SceneFile  the document turned into the level's objects, components, meshes and clips
//                       (a scene that is loading: nothing started, no physics or navigation yet).
//
//   build/bench/bench_scene
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchDataDir.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/scene/GltfDocument.h"
#include "platform/scene/SceneFile.h"
#include "platform/storage/Files.h"

namespace nyx {
namespace {

EngineOptions HeadlessOptions() {
    EngineOptions o;
    o.headless = true;
    o.dataDir = nyx::bench::BenchDataDir("nyx-bench-scene");
    return o;
}

void BM_Level1Document(benchmark::State& state) {
    Log::SetEchoLevel(LogLevel::Error);
    Engine engine(HeadlessOptions(), std::make_unique<VirtualClock>(0));
    const std::string dir = Assets::Root() + "/scenes";
    std::size_t nodes = 0;
    for (auto _ : state) {
        std::string error;
        std::vector<std::string> warnings;
        gltf::Document doc;
        auto text = Files::ReadText(dir + "/Level1.gltf", &error);
        if (!text || !gltf::ReadDocument(*text, false, dir, Files::kDefaultMaxBytes, doc, error, warnings)) {
            state.SkipWithError(("Level1 cannot be read: " + error).c_str());
            break;
        }
        nodes = doc.nodes.size();
        state.PauseTiming();
        doc = {};
        state.ResumeTiming();
    }
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_Level1Document)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_Level1SceneFile(benchmark::State& state) {
    Log::SetEchoLevel(LogLevel::Error);
    Engine engine(HeadlessOptions(), std::make_unique<VirtualClock>(0));
    const std::string path = Assets::Root() + "/scenes/Level1.gltf";
    for (auto _ : state) {
        auto scene = std::make_unique<Scene>("Level1");
        scene->BeginLoad();
        std::string error;
        if (!LoadSceneFile(*scene, path, error)) {
            state.SkipWithError(("Level1 cannot be loaded: " + error).c_str());
            break;
        }
        state.PauseTiming();
        scene.reset();
        Assets::UnloadUnused();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Level1SceneFile)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace nyx
