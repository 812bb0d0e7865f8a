// One frame of a level-sized scene (300 static boxes, 30 trigger volumes, the player's controller
// moving, one agent patrolling with vision, one 1.5-unit look ray), and its parts.
#include <benchmark/benchmark.h>

#include <cmath>

#include "BenchDataDir.h"
#include "LevelFixture.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace nyx {
namespace {

// Plays the generated level as a running scene and times a whole frame of it, then the physics
// step, a controller move and a look ray on their own. Every case builds a fresh LevelRun, whose
// constructor loads the scene and plays 120 frames, so timing begins with the level in motion.
// Only the whole-frame case goes on calling Frame while measured.
constexpr float kLookRayLength = 1.5f;  // world units
constexpr float kWalkSpeed = 3.0f;      // units per second

struct LevelRun {
    Engine engine{EngineOptions{true, nyx::bench::BenchDataDir("nyx-bench-physics"), 0, std::nullopt},
                  std::make_unique<VirtualClock>(0)};
    bench::Level level;
    CharacterController* cc = nullptr;
    // Drives the walking direction and carries on from the warm-up frames into the measured ones.
    float t = 0;

    LevelRun() {
        Log::SetEcho(false);
        // The builder captures this and fills level during LoadNow, so level.player and
        // level.monster may be used only after the load.
        SceneManager::RegisterBuilder("BenchLevel", [this](Scene& s, std::string&) {
            level = bench::BuildLevel(s);
            return true;
        });
        std::string err;
        engine.scenes().LoadNow("BenchLevel", err);
        cc = level.player->GetComponent<CharacterController>();
        level.monster->GetComponent<PerceptionAgent>()->BuildRoute();
        for (int i = 0; i < 120; ++i)
            Frame();
    }
    /// The player walks a slow circle in its room and looks ahead.
    bool Frame() {
        engine.Frame();
        t += Time::deltaTime();
        // The speed stays 3 while the heading turns 0.7 radians a second: unobstructed, a circle
        // of radius 3 / 0.7, about 4.3 units, every 9 seconds.
        Vector3 v{std::cos(t * 0.7f) * kWalkSpeed, 0, std::sin(t * 0.7f) * kWalkSpeed};
        cc->Move(v * Time::deltaTime());
        RaycastHit hit;
        Transform* pt = level.player->transform();
        return Physics::Raycast(pt->position() + Vector3{0, 0.6f, 0}, v.normalized(), hit, kLookRayLength);
    }
};

void BM_LevelFrame(benchmark::State& state) {
    LevelRun run;

    for (auto _ : state)
        benchmark::DoNotOptimize(run.Frame());
    state.counters["staticBoxes"] = run.level.staticBoxes;
    state.counters["triggers"] = run.level.triggers;
    // Tells whether the monster was still patrolling after the last frame; in another state it may
    // cost a different amount.
    state.counters["monsterPatrolling"] =
        run.level.monster->GetComponent<PerceptionAgent>()->state == AgentState::Patrol ? 1 : 0;
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep(benchmark::State& state) {
    LevelRun run;
    PhysicsWorld* w = PhysicsWorld::Active();
    for (auto _ : state)
        w->Step(PhysicsModule::kFixedStep);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_ControllerMove(benchmark::State& state) {
    LevelRun run;
    float t = 0;
    for (auto _ : state) {
        // Time advances by a fixed 1/60 s per move, and 0.05 units a move equals the walking
        // speed, 3 / 60.
        t += 1.0f / 60;
        benchmark::DoNotOptimize(run.cc->Move(Vector3{std::cos(t), 0, std::sin(t)} * 0.05f));
    }
}
BENCHMARK(BM_ControllerMove)->Unit(benchmark::kMicrosecond);

void BM_LookRay(benchmark::State& state) {
    LevelRun run;
    // Taken once before the loop, so every iteration casts the same ray from where the warm-up
    // left the player.
    Vector3 from = run.level.player->transform()->position() + Vector3{0, 0.6f, 0};
    RaycastHit hit;
    for (auto _ : state)
        benchmark::DoNotOptimize(Physics::Raycast(from, {1, 0, 0.3f}, hit, kLookRayLength));
}
BENCHMARK(BM_LookRay)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nyx
