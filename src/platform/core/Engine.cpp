#include "platform/core/Engine.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/storage/Files.h"
#include "platform/storage/Prefs.h"

namespace nyx {

namespace {
Engine* g_engine = nullptr;

struct ModuleEntry {
    std::string name;
    int priority;
    EngineModules::Factory factory;
};
std::vector<ModuleEntry>& moduleRegistry() {
    static std::vector<ModuleEntry> r;
    return r;
}
}  // namespace

void EngineModules::Register(const std::string& name, int priority, Factory f) {
    moduleRegistry().push_back({name, priority, std::move(f)});
}

Engine::Engine(EngineOptions options, std::unique_ptr<Clock> clock)
    : options_(std::move(options)), clock_(std::move(clock)) {
    if (g_engine) throw std::logic_error("only one Engine may exist at a time");
    g_engine = this;
    Time::state() = Time::State{};
    dataDir_ = options_.dataDir.empty() ? Files::DefaultDataDir() : options_.dataDir;
    while (dataDir_.size() > 1 && dataDir_.back() == '/')
        dataDir_.pop_back();
    if (!Files::CreateDirectories(dataDir_)) Log::Error("cannot create the data directory " + dataDir_);
    prefs_ = std::make_unique<Prefs>(dataDir_ + "/prefs.json");
    // Writers killed midway (a save during a crash) leave their temporary files behind.
    if (int stale = Files::RemoveStaleTemporaries(dataDir_))
        Log::Info("removed " + std::to_string(stale) + " unfinished temporary file(s) from " + dataDir_);
    // Seeded from both clocks. A headless run's clocks start at the same value, so they are mixed
    // rather than xor-ed (which would give 0 whatever the start): each start draws its own numbers.
    const auto wall = static_cast<std::uint64_t>(static_cast<std::int64_t>(clock_->WallClockMs()));
    const auto tick = static_cast<std::uint64_t>(clock_->TickCountMs());
    Random::InitState(
        options_.seed ? *options_.seed
                      : static_cast<std::uint32_t>((wall * 0x9E3779B97F4A7C15ull) ^ (tick + (tick >> 32))));
    Random::FixClockSeeds(options_.seed);
    scenes_ = std::make_unique<SceneManager>(*this);
    auto entries = moduleRegistry();
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ModuleEntry& a, const ModuleEntry& b) { return a.priority < b.priority; });
    for (auto& m : entries)
        if (auto mod = m.factory(*this)) {
            modules_.push_back(std::move(mod));
            moduleSlots_.clear();
        }
}

Engine::~Engine() {
    // The scene goes first: its components may still talk to modules while shutting down.
    scenes_.reset();
    routines_.Clear();
    invokes_.clear();
    while (!modules_.empty()) {
        moduleSlots_.clear();
        modules_.pop_back();
    }
    moduleSlots_.clear();
    g_engine = nullptr;
}

Engine& Engine::Get() {
    if (!g_engine) throw std::logic_error("no Engine exists");
    return *g_engine;
}
Engine* Engine::Current() {
    return g_engine;
}

void Engine::AddModule(std::unique_ptr<EngineModule> m) {
    modules_.push_back(std::move(m));
    moduleSlots_.clear();
}

void Engine::Frame() {
    double dt = clock_->NextFrame();
    Time::State& t = Time::state();
    t.unscaledDelta = dt;
    t.delta = dt * t.timeScale;
    t.time += t.delta;
    t.unscaledTime += dt;
    ++t.frameCount;

    for (auto& m : modules_)
        m->Input();
    for (auto& m : modules_)
        m->Physics(static_cast<float>(t.delta));
    Scene& s = scenes_->active();
    s.RunStart();
    s.RunUpdate();
    routines_.ResumeAll();
    RunInvokes();
    s.RunLateUpdate();
    for (auto& m : modules_)
        m->Render();
    s.FlushDestroyed();
    for (auto& m : modules_)
        m->EndFrame();
    scenes_->ProcessPending();
}

void Engine::RunSeconds(float seconds) {
    // Headless frames are 1/60 s; round to the nearest whole frame.
    int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    RunFrames(frames);
}

void Engine::Invoke(Component* owner, const std::string& name, float delay, std::function<void()> fn) {
    invokes_.push_back(
        {owner, owner ? owner->aliveFlag() : nullptr, name, Time::timeDouble() + delay, std::move(fn)});
}

void Engine::CancelInvoke(const Component* owner, const std::string* name) {
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [&](const PendingInvoke& p) {
                                      return p.owner == owner && (!name || p.name == *name);
                                  }),
                   invokes_.end());
}

bool Engine::IsInvoking(const Component* owner, const std::string& name) const {
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [&](const PendingInvoke& p) { return p.owner == owner && p.name == name; });
}

void Engine::RunInvokes() {
    if (invokes_.empty()) return;
    double now = Time::timeDouble() + 1e-6;
    std::vector<PendingInvoke> due;
    std::vector<PendingInvoke> keep;
    for (auto& p : invokes_) {
        if (p.ownerAlive && !*p.ownerAlive) continue;
        (p.at <= now ? due : keep).push_back(std::move(p));
    }
    invokes_ = std::move(keep);
    std::stable_sort(due.begin(), due.end(),
                     [](const PendingInvoke& a, const PendingInvoke& b) { return a.at < b.at; });
    for (auto& p : due)
        if (!p.ownerAlive || *p.ownerAlive) p.fn();
}

void Engine::AddLowMemoryListener(Component* owner, std::function<void()> fn) {
    lowMemory_.push_back({owner ? owner->aliveFlag() : nullptr, std::move(fn)});
}

void Engine::RaiseLowMemory() {
    lowMemory_.erase(
        std::remove_if(lowMemory_.begin(), lowMemory_.end(),
                       [](const LowMemoryListener& l) { return l.ownerAlive && !*l.ownerAlive; }),
        lowMemory_.end());
    auto listeners = lowMemory_;
    for (auto& l : listeners)
        l.fn();
}

std::size_t Engine::NextModuleSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

void Engine::CollectGarbage() {
    // C++ has no collector; a "full collection" here frees what the engine keeps for reuse:
    // the frames of finished timed sequences (already released), listeners of destroyed
    // components, and the allocator's free pages, which go back to the system.
    lowMemory_.erase(
        std::remove_if(lowMemory_.begin(), lowMemory_.end(),
                       [](const LowMemoryListener& l) { return l.ownerAlive && !*l.ownerAlive; }),
        lowMemory_.end());
    invokes_.shrink_to_fit();
    // Handing pages back costs system calls for every free stretch of the heap, so it is done
    // only when objects, scenes or assets were let go since the last time.
    if (releases_ != releasesAtTrim_) {
        malloc_trim(0);
        releasesAtTrim_ = releases_;
    }
    ++gcCount_;
}

void Engine::UnloadUnusedAssets(std::function<void()> done) {
    // Frees cached assets (sound clips, textures, meshes) that no component references.
    Assets::UnloadUnused();
    NoteRelease();
    if (done) done();
}

void Engine::NotifySceneCreated(Scene& s) {
    for (auto& m : modules_)
        m->OnSceneCreated(s);
}
void Engine::NotifySceneLoaded(Scene& s) {
    for (auto& m : modules_)
        m->OnSceneLoaded(s);
}
void Engine::NotifySceneUnloading(Scene& s) {
    for (auto& m : modules_)
        m->OnSceneUnloading(s);
    NoteRelease();
    routines_.Clear();
    invokes_.clear();
    lowMemory_.clear();
}

}  // namespace nyx
