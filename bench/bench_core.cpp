// Engine overhead: per-frame steps of many components and resumes of many timed sequences.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"

namespace nyx {
namespace {

// Measures what the engine spends on 2000 small components, each on an object of its own. One case
// runs only the scene's update pass, one only resumes waiting routines, and the last runs whole
// frames holding both kinds of work. Engine and objects are set up outside the timed loops.
class Spinner : public Component {
    NYX_COMPONENT(Spinner)
public:
    float angle = 0;
    void Update() override { angle += Time::deltaTime(); }
};

Routine Ticker(int* counter) {
    for (;;) {
        // The wait comes before the increment, so starting the routine counts nothing and each
        // resume adds one.
        co_await NextFrame();
        ++*counter;
    }
}

constexpr int kObjects = 2000;

void BM_ComponentSteps(benchmark::State& state) {
    Engine engine(EngineOptions{}, std::make_unique<VirtualClock>(0));
    Scene& s = engine.scenes().active();
    for (int i = 0; i < kObjects; ++i)
        s.CreateGameObject("o")->AddComponent<Spinner>();
    engine.RunFrames(2);
    for (auto _ : state)
        s.RunUpdate();
    state.SetItemsProcessed(state.iterations() * kObjects);  // items/s = component steps per second
}
BENCHMARK(BM_ComponentSteps);

void BM_RoutineResumes(benchmark::State& state) {
    Engine engine(EngineOptions{}, std::make_unique<VirtualClock>(0));
    Scene& s = engine.scenes().active();
    int counter = 0;
    for (int i = 0; i < kObjects; ++i)
        s.CreateGameObject("o")->AddComponent<Spinner>()->StartRoutine(Ticker(&counter));
    auto& t = Time::state();
    for (auto _ : state) {
        // No engine frame runs in this case, so the count has to be moved on by hand before every
        // ResumeAll.
        ++t.frameCount;  // a new frame for the waits, without the rest of the frame
        engine.routines().ResumeAll();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_RoutineResumes);

void BM_WholeFrame(benchmark::State& state) {
    Engine engine(EngineOptions{}, std::make_unique<VirtualClock>(0));
    Scene& s = engine.scenes().active();
    int counter = 0;
    for (int i = 0; i < kObjects; ++i)
        s.CreateGameObject("o")->AddComponent<Spinner>()->StartRoutine(Ticker(&counter));
    for (auto _ : state)
        engine.Frame();
    // An item here is an object, its update and its resume together: 10 frames give 20,000 items,
    // not 40,000.
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_WholeFrame);

}  // namespace
}  // namespace nyx
