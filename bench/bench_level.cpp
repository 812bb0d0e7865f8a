// Headless frames of the shipped level, as the headless runner plays them (null renderer, null
// sound device, 1/60 s a frame):
//   BM_Level1Walk     the player walks the patrol loop through every room of both floors, steered
//                     through the look control and held forward with the w key, while
//                     the monster patrols awake;
//   BM_Level1Still    nobody moves: the player stands, the monster sleeps;
//   BM_Level1Monsters/N  the player stands, N monsters patrol (the extra ones are copies of the
//                     level's monster);
//   BM_Level1Load     from the main menu to the level's first frame, as `scene Level1` does it.
// The player's vision marker is switched off so that the monster keeps patrolling instead of
// chasing, the monsters do not know the player (a touch does not end the game), and the phase
// timer is held so that the monster neither falls asleep nor wakes.
//
//   build/bench/bench_level --benchmark_repetitions=5
// With NYX_BENCH_FRAMES=N each case runs exactly N frames (after its start-up), so that the
// instructions of a frame can be counted as the difference of two runs of different lengths:
//   NYX_BENCH_FRAMES=3000 valgrind --tool=callgrind build/bench/bench_level --benchmark_filter=Walk
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchDataDir.h"
#include "monster/Evil.h"
#include "platform/ai/PerceptionAgent.h"
#include "platform/ai/VisionTarget.h"
#include "platform/app/Console.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavWorld.h"
#include "player/Player.h"
#include "player/TouchMovement.h"
#include "session/GameMaster.h"

namespace nyx {
namespace {

constexpr float kReached = 0.6f;      // a corner of the walk counts as reached this close, units
constexpr int kStartFrames = 40;      // the level's start-up sequence waits 30 frames
constexpr float kHeldPhase = 1.0e6f;  // seconds: the monster phase never runs out

/// A frame case runs for `seconds`, or for exactly NYX_BENCH_FRAMES frames when that is set.
template <int seconds>
void Frames(benchmark::internal::Benchmark* b) {
    const char* n = std::getenv("NYX_BENCH_FRAMES");
    if (n && std::atoi(n) > 0)
        b->Iterations(std::atoi(n));
    else
        b->MinTime(seconds);
}

class Level1Run {
public:
    Level1Run() {
        Log::SetEchoLevel(LogLevel::Error);
        EngineOptions o;
        o.headless = true;
        o.dataDir = nyx::bench::BenchDataDir("nyx-bench-level");
        o.clockStartMs = 1.0e12;  // fixed: the clock-seeded draws are the same every run
        engine_ = std::make_unique<Engine>(o, std::make_unique<VirtualClock>(o.clockStartMs));
        std::string err;
        ok_ = engine_->scenes().LoadNow("Level1", err);
        if (!ok_) return;
        engine_->RunFrames(kStartFrames);
        GameObject* cam = FindWithTag("MainCamera");
        gm_ = cam ? cam->GetComponent<GameMaster>() : nullptr;
        GameObject* p = FindWithTag("Player");
        player_ = p ? p->GetComponent<Player>() : nullptr;
        for (TouchMovement* t : FindObjectsOfType<TouchMovement>())
            if (t->isActiveAndEnabled()) look_ = t;
        ok_ = gm_ && player_ && look_ && gm_->monsterEvil && player_->gameStarted;
        if (!ok_) return;
        if (auto* target = p->GetComponent<VisionTarget>()) target->visible = false;
        gm_->monsterEvil->player = nullptr;
        Hold();
    }

    bool ok() const { return ok_; }
    GameMaster& gm() { return *gm_; }

    void WakeMonster() { gm_->monsterEvil->awakeMonster(); }
    void SleepMonster() { gm_->monsterEvil->sleepMonster(); }

    /// Copies of the level's monster, each starting on its own patrol point, awake.
    void AddMonsters(int n) {
        GameObject* original = gm_->monsterEvil->gameObject();
        auto* agent = gm_->monster.get();
        for (int i = 0; i < n; ++i) {
            size_t at = agent->patrolPath.size() * static_cast<size_t>(i + 1) / static_cast<size_t>(n + 1);
            GameObject* copy = Instantiate(*original, agent->patrolPath[at]->transform()->position(),
                                           original->transform()->rotation());
            engine_->Frame();  // creation and first frame of the copy
            auto* evil = copy->GetComponent<Evil>();
            evil->player = nullptr;
            auto* copyAgent = copy->GetComponent<PerceptionAgent>();
            copyAgent->patrolPath.clear();
            for (size_t k = 0; k < agent->patrolPath.size(); ++k)
                copyAgent->patrolPath.push_back(agent->patrolPath[(at + k) % agent->patrolPath.size()]);
            copyAgent->BuildRoute();
            evil->awakeMonster();
        }
    }

    /// The walk: the navigation mesh's way from each patrol point to the next, round the loop.
    bool PlanWalk() {
        NavWorld* nav = NavWorld::Active();
        auto* agent = gm_->monster.get();
        if (!nav || agent->patrolPath.size() < 2) return false;
        std::vector<Vector3> points;
        for (auto& p : agent->patrolPath)
            if (p) points.push_back(p->transform()->position());
        Vector3 from = player_->transform()->position();
        for (size_t i = 0; i <= points.size(); ++i) {
            std::vector<Vector3> corners;
            Vector3 to = points[i % points.size()];
            if (!nav->Path(from, to, corners)) {
                std::fprintf(stderr, "bench_level: no way from %.1f %.1f %.1f to %.1f %.1f %.1f\n", from.x,
                             from.y, from.z, to.x, to.y, to.z);
                return false;
            }
            walk_.insert(walk_.end(), corners.begin(), corners.end());
            from = to;
        }
        Input::QueueKey("w", true);  // held for the whole walk
        return !walk_.empty();
    }

    /// One frame; while walking, the look control turns the player toward the next corner first.
    void Frame() {
        if (!walk_.empty()) Steer();
        engine_->Frame();
        Hold();
    }

    int lapsWalked() const { return laps_; }
    int cornersReached() const { return corners_; }
    bool gameOver() const { return gm_->gameOverVar; }

private:
    void Hold() { gm_->targetTime = kHeldPhase; }

    void Steer() {
        Vector3 at = player_->transform()->position();
        Vector3 to = walk_[next_];
        float dx = to.x - at.x, dz = to.z - at.z;
        if (dx * dx + dz * dz < kReached * kReached) {
            ++corners_;
            if (++next_ == walk_.size()) {
                next_ = 0;
                ++laps_;
            }
            return;
        }
        look_->xAxisMovementRotation = std::atan2(dx, dz) * kRad2Deg;
        look_->yAxisMovementRotation = 0;
        look_->ClampAngles();
        if (look_->mainCamera)
            look_->mainCamera->transform()->SetLocalRotation(
                Quaternion::Euler(look_->yAxisMovementRotation, look_->xAxisMovementRotation, 0));
    }

    std::unique_ptr<Engine> engine_;
    bool ok_ = false;
    GameMaster* gm_ = nullptr;
    Player* player_ = nullptr;
    TouchMovement* look_ = nullptr;
    std::vector<Vector3> walk_;
    size_t next_ = 0;
    int laps_ = 0, corners_ = 0;
};

void BM_Level1Walk(benchmark::State& state) {
    Level1Run run;
    if (!run.ok() || !run.PlanWalk()) {
        state.SkipWithError("Level1 cannot be loaded or walked here");
        return;
    }
    run.WakeMonster();
    for (int i = 0; i < 60; ++i)
        run.Frame();
    for (auto _ : state)
        run.Frame();
    state.counters["corners"] = run.cornersReached();
    state.counters["laps"] = run.lapsWalked();
    state.counters["caught"] = run.gameOver() ? 1 : 0;
}
BENCHMARK(BM_Level1Walk)->Unit(benchmark::kMicrosecond)->Apply(Frames<3>);

void BM_Level1Still(benchmark::State& state) {
    Level1Run run;
    if (!run.ok()) {
        state.SkipWithError("Level1 cannot be loaded here");
        return;
    }
    run.SleepMonster();
    for (int i = 0; i < 60; ++i)
        run.Frame();
    for (auto _ : state)
        run.Frame();
}
BENCHMARK(BM_Level1Still)->Unit(benchmark::kMicrosecond)->Apply(Frames<1>);

void BM_Level1Monsters(benchmark::State& state) {
    Level1Run run;
    if (!run.ok()) {
        state.SkipWithError("Level1 cannot be loaded here");
        return;
    }
    run.WakeMonster();
    run.AddMonsters(static_cast<int>(state.range(0)) - 1);
    for (int i = 0; i < 60; ++i)
        run.Frame();
    for (auto _ : state)
        run.Frame();
    state.counters["caught"] = run.gameOver() ? 1 : 0;
}
BENCHMARK(BM_Level1Monsters)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond)->Apply(Frames<1>);

void BM_Level1Load(benchmark::State& state) {
    Log::SetEchoLevel(LogLevel::Error);
    EngineOptions o;
    o.headless = true;
    o.dataDir = nyx::bench::BenchDataDir("nyx-bench-level");
    o.clockStartMs = 1.0e12;
    for (auto _ : state) {
        state.PauseTiming();
        std::string err;
        auto engine = std::make_unique<Engine>(o, std::make_unique<VirtualClock>(o.clockStartMs));
        bool menu = engine->scenes().LoadNow("MainMenu", err);
        engine->Frame();
        state.ResumeTiming();
        if (!menu || !engine->scenes().LoadNow("Level1", err)) {
            state.SkipWithError("Level1 cannot be loaded here");
            break;
        }
        engine->Frame();
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Level1Load)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace nyx
