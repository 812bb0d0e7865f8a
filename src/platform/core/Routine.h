#pragma once
// Timed sequences as C++20 coroutines:
//   Routine GameMaster::createCanvas() { co_await Wait(2.5f); destroyCanvas = false; }
// A routine runs until its first wait when started, then is resumed by the engine once per frame
// after the per-frame steps, when its wait is over.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace nyx {

class Component;
using RoutineId = std::uint64_t;

enum class WaitKind : std::uint8_t { None, NextFrame, Scaled, Realtime, Until, Child };

struct WaitSeconds {
    float seconds;
};
struct WaitSecondsRealtime {
    float seconds;
};
struct WaitNextFrame {};
struct WaitCondition {
    std::function<bool()> predicate;
};

/// Waits `seconds` of scaled game time (a time scale of 0 holds it).
inline WaitSeconds Wait(float seconds) {
    return {seconds};
}
/// Waits `seconds` of unscaled time.
inline WaitSecondsRealtime WaitRealtime(float seconds) {
    return {seconds};
}
/// Waits until the next frame.
inline WaitNextFrame NextFrame() {
    return {};
}
/// Waits until `predicate` is true, tested once per frame.
inline WaitCondition WaitUntil(std::function<bool()> predicate) {
    return {std::move(predicate)};
}

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        WaitKind kind = WaitKind::None;
        double resumeAt = 0;          // game or real time, by kind
        std::uint64_t waitFrame = 0;  // frame in which the wait began
        std::function<bool()> predicate;
        Handle child;  // nested routine being awaited
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(WaitSecondsRealtime w);
        std::suspend_always await_transform(WaitNextFrame);
        std::suspend_always await_transform(WaitCondition w);
        std::suspend_always await_transform(Routine&& r);
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }
    bool valid() const { return static_cast<bool>(h_); }

private:
    Handle h_;
};

/// Runs the routines of all components; owned by the engine.
class RoutineScheduler {
public:
    ~RoutineScheduler();
    RoutineId Start(Component* owner, Routine r);
    void Stop(RoutineId id);
    void StopAll(const Component* owner);
    /// Resumes every routine whose wait is over. Called once per frame.
    void ResumeAll();
    void Clear();
    std::size_t count() const { return entries_.size(); }
    bool IsRunning(RoutineId id) const;

private:
    struct Entry {
        RoutineId id;
        Component* owner;
        std::shared_ptr<bool> ownerAlive;
        Routine::Handle top;
        bool stopped = false;
    };
    /// Steps one routine chain; returns true when it finished.
    bool Step(Entry& e, bool firstRun);
    static void DestroyChain(Routine::Handle h);
    std::vector<Entry> entries_;
    std::vector<Entry> incoming_;  // started while resuming
    RoutineId nextId_ = 1;
    bool resuming_ = false;
};

}  // namespace nyx
