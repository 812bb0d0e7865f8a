#pragma once
// The engine: owns the clock, the scene manager, the timed sequences and delayed calls, and the
// modules (physics, sound, rendering, input, ...) that plug into the fixed frame order:
//   input -> physics -> Start -> Update -> routines -> delayed calls -> LateUpdate -> render
//   -> destroyed objects removed -> requested scene load.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/Time.h"

namespace nyx {

class Engine;
class Scene;
class SceneManager;
class Prefs;

/// A part of the engine that takes part in the frame. Every hook is optional.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual const char* name() const = 0;
    /// The scene is built; creation steps have not run yet.
    virtual void OnSceneCreated(Scene&) {}
    /// Creation steps have run.
    virtual void OnSceneLoaded(Scene&) {}
    virtual void OnSceneUnloading(Scene&) {}
    virtual void Input() {}
    virtual void Physics(float /*dt*/) {}
    virtual void Render() {}
    virtual void EndFrame() {}
};

struct EngineOptions {
    bool headless = true;
    std::string dataDir;       // empty: the per-user data directory
    double clockStartMs = -1;  // virtual wall clock start; < 0: the real time now
    // Seeds the run's random draws (the clock-seeded ones too) from this number instead of the
    // clocks; none: from the clocks.
    std::optional<std::uint32_t> seed;
};

/// Registers engine modules from static initialisers; each engine creates them in priority order.
class EngineModules {
public:
    using Factory = std::function<std::unique_ptr<EngineModule>(Engine&)>;
    static void Register(const std::string& name, int priority, Factory f);
};

class Engine {
public:
    Engine(EngineOptions options, std::unique_ptr<Clock> clock);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine of this process (exactly one exists at a time).
    static Engine& Get();
    static Engine* Current();

    /// Runs one frame.
    void Frame();
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    void RunSeconds(float seconds);

    const EngineOptions& options() const { return options_; }
    bool headless() const { return options_.headless; }
    Clock& clock() { return *clock_; }
    SceneManager& scenes() { return *scenes_; }
    RoutineScheduler& routines() { return routines_; }
    Prefs& prefs() { return *prefs_; }
    const std::string& dataDir() const { return dataDir_; }

    template <class M>
    M* module() const {
        // Looked for once per kind of module (components ask every frame), again after a change.
        static const std::size_t slot = NextModuleSlot();
        if (slot < moduleSlots_.size() && moduleSlots_[slot].known)
            return static_cast<M*>(moduleSlots_[slot].module);
        M* found = nullptr;
        for (auto& m : modules_)
            if (auto* p = dynamic_cast<M*>(m.get())) {
                found = p;
                break;
            }
        if (slot >= moduleSlots_.size()) moduleSlots_.resize(slot + 1);
        moduleSlots_[slot] = {found, true};
        return found;
    }
    void AddModule(std::unique_ptr<EngineModule> m);

    /// Pauses the game thread for `ms` milliseconds.
    void PauseThread(int ms) { clock_->Sleep(ms); }

    // Delayed calls by name.
    void Invoke(Component* owner, const std::string& name, float delay, std::function<void()> fn);
    void CancelInvoke(const Component* owner, const std::string* name);
    bool IsInvoking(const Component* owner, const std::string& name) const;

    // Low-memory event and memory housekeeping.
    void AddLowMemoryListener(Component* owner, std::function<void()> fn);
    void RaiseLowMemory();
    /// A full collection: frees what finished routines, destroyed objects and the allocator hold.
    void CollectGarbage();
    int garbageCollections() const { return gcCount_; }
    /// Something sizeable was let go (objects destroyed, a scene unloaded, assets unloaded): the
    /// next collection hands free memory back to the system.
    void NoteRelease() { ++releases_; }
    /// Unloads unreferenced assets, then calls `done`.
    void UnloadUnusedAssets(std::function<void()> done = {});

    void RequestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // Called by SceneManager around scene changes.
    void NotifySceneCreated(Scene& s);
    void NotifySceneLoaded(Scene& s);
    void NotifySceneUnloading(Scene& s);

private:
    struct PendingInvoke {
        Component* owner;
        std::shared_ptr<bool> ownerAlive;
        std::string name;
        double at;
        std::function<void()> fn;
    };
    struct LowMemoryListener {
        std::shared_ptr<bool> ownerAlive;
        std::function<void()> fn;
    };
    void RunInvokes();

    EngineOptions options_;
    std::unique_ptr<Clock> clock_;
    std::string dataDir_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Prefs> prefs_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    struct ModuleSlot {
        void* module = nullptr;  // the M* found
        bool known = false;
    };
    mutable std::vector<ModuleSlot> moduleSlots_;  // by NextModuleSlot() of each M asked for
    static std::size_t NextModuleSlot();
    std::vector<PendingInvoke> invokes_;
    std::vector<LowMemoryListener> lowMemory_;
    int gcCount_ = 0;
    std::uint64_t releases_ = 1, releasesAtTrim_ = 0;
    bool quit_ = false;
};

}  // namespace nyx
