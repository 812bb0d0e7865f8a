// Building the navigation mesh of a level-sized house (300 static boxes, two floors and stairs),
// and one frame of crowd movement for a patrolling agent.
#include <benchmark/benchmark.h>

#include "BenchDataDir.h"
#include "LevelFixture.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavWorld.h"

namespace nyx {
namespace {

// Times two navigation jobs on the generated house: building the mesh over and over from the same
// scene, and moving the crowd in steps of 1/60 s. Both put the level into the engine's active
// scene first, and the crowd case builds its mesh once, before timing starts. Neither loop runs
// engine frames.
void BM_NavBuildLevel(benchmark::State& state) {
    Log::SetEcho(false);
    Engine engine(EngineOptions{true, nyx::bench::BenchDataDir("nyx-bench-nav"), 0, std::nullopt},
                  std::make_unique<VirtualClock>(0));
    bench::Level level = bench::BuildLevel(engine.scenes().active());
    bool ok = true;
    for (auto _ : state)
        ok = NavMesh::Build() && ok;
    if (!ok) state.SkipWithError("the navigation mesh was not built");
    std::vector<Vector3> corners;
    // Start and goal differ only in height, 0 and 3, so a path exists only if the mesh joins the
    // floors.
    state.counters["stairsConnected"] = NavMesh::CalculatePath({-15, 0, -12}, {-15, 3, -12}, corners) ? 1 : 0;
    state.counters["staticBoxes"] = level.staticBoxes;
}
BENCHMARK(BM_NavBuildLevel)->Unit(benchmark::kMillisecond);

void BM_CrowdUpdate(benchmark::State& state) {
    Log::SetEcho(false);
    Engine engine(EngineOptions{true, nyx::bench::BenchDataDir("nyx-bench-nav"), 0, std::nullopt},
                  std::make_unique<VirtualClock>(0));
    bench::Level level = bench::BuildLevel(engine.scenes().active());
    NavMesh::Build();
    auto* agent = level.monster->GetComponent<NavMeshAgent>();
    NavWorld* w = NavWorld::Active();
    bool toEast = true;
    agent->SetDestination({15, 0, -12});
    for (auto _ : state) {
        w->Update(1.0f / 60);
        // A path still pending is not an arrival; without that test the goal could flip before the
        // route is ready.
        if (!agent->hasPath() && !agent->pathPending()) {
            toEast = !toEast;
            agent->SetDestination(toEast ? Vector3{15, 0, -12} : Vector3{-15, 0, -12});
        }
    }
}
BENCHMARK(BM_CrowdUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nyx
