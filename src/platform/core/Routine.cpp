/*
 * Drives coroutine chains one frame at a time. Each co_await goes through an await_transform,
 * which records in the promise what is awaited and suspends; the scheduler later tests that record
 * with Ready and resumes the innermost routine. A routine awaiting another holds it as its child,
 * so an entry is a chain from top to innermost, and Step hands control back up as children finish.
 * Stopping only sets a flag; the frames are freed later, in ResumeAll or Clear.
 */
#include "platform/core/Routine.h"

#include <algorithm>
#include <exception>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace nyx {

namespace {
// A 1 s wait still ends on the 60th frame if the summed time comes to 0.9999999.
constexpr double kTimeEpsilon = 1e-6;  // seconds; absorbs the rounding of summed 1/60 s frames
}

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    kind = WaitKind::Scaled;
    resumeAt = Time::timeDouble() + w.seconds;
    waitFrame = Time::frameCount();
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitSecondsRealtime w) {
    kind = WaitKind::Realtime;
    resumeAt = Time::unscaledTimeDouble() + w.seconds;
    waitFrame = Time::frameCount();
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitNextFrame) {
    kind = WaitKind::NextFrame;
    waitFrame = Time::frameCount();
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitCondition w) {
    kind = WaitKind::Until;
    predicate = std::move(w.predicate);
    waitFrame = Time::frameCount();
    return {};
}
std::suspend_always Routine::promise_type::await_transform(Routine&& r) {
    // release() takes the frame over from the Routine object, whose destructor would otherwise
    // destroy it. An empty routine has nothing to run, so the wait becomes a plain next-frame
    // wait.
    child = r.release();
    kind = child ? WaitKind::Child : WaitKind::NextFrame;
    waitFrame = Time::frameCount();
    return {};
}

namespace {
// Timed and conditional waits also need a later frame than the one they began in, so Wait(0) still
// gives up the rest of the current frame.
bool Ready(Routine::promise_type& p) {
    std::uint64_t frame = Time::frameCount();
    switch (p.kind) {
        case WaitKind::None:
            return true;
        case WaitKind::NextFrame:
            return frame > p.waitFrame;
        case WaitKind::Scaled:
            return frame > p.waitFrame && Time::timeDouble() + kTimeEpsilon >= p.resumeAt;
        case WaitKind::Realtime:
            return frame > p.waitFrame && Time::unscaledTimeDouble() + kTimeEpsilon >= p.resumeAt;
        case WaitKind::Until:
            return frame > p.waitFrame && (!p.predicate || p.predicate());
        case WaitKind::Child:
            return false;
    }
    return true;
}
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

void RoutineScheduler::DestroyChain(Routine::Handle h) {
    while (h) {
        // The child handle is read before destroy(), because the promise lives inside the frame.
        // Destroying a parent does not free its child, as the promise holds only a plain handle.
        Routine::Handle child = h.promise().kind == WaitKind::Child ? h.promise().child : Routine::Handle{};
        h.destroy();
        h = child;
    }
}

bool RoutineScheduler::Step(Entry& e, bool firstRun) {
    if (!firstRun) {
        // Only the innermost routine has a wait of its own; those above it stay in a Child wait
        // until it finishes.
        Routine::Handle h = e.top;
        while (h.promise().kind == WaitKind::Child)
            h = h.promise().child;
        if (!Ready(h.promise())) return false;
        h.promise().kind = WaitKind::None;
        h.promise().predicate = nullptr;
        h.resume();
    } else {
        e.top.resume();
    }
    // Settle the chain: start fresh children, hand finished children back to their parents.
    for (;;) {
        Routine::Handle parent{}, h = e.top;
        while (h.promise().kind == WaitKind::Child) {
            parent = h;
            h = h.promise().child;
        }
        if (h.done()) {
            // An exception ends only the routine that threw it: it is logged, and a parent resumes
            // as after a normal finish.
            if (h.promise().error) {
                try {
                    std::rethrow_exception(h.promise().error);
                } catch (const std::exception& ex) {
                    Log::Error(std::string("timed sequence of ") + (e.owner ? e.owner->typeName() : "?") +
                               " failed: " + ex.what());
                } catch (...) {
                    Log::Error("timed sequence failed with an unknown error");
                }
            }
            if (!parent) return true;
            h.destroy();
            parent.promise().child = {};
            parent.promise().kind = WaitKind::None;
            parent.resume();
            continue;
        }
        if (parent && h.promise().kind == WaitKind::None && !h.promise().waitFrame && h != e.top) {
            // A child that has not run yet: start it now, within its parent's step.
            h.promise().waitFrame = ~0ull;  // mark as started
            h.resume();
            continue;
        }
        return false;
    }
}

RoutineId RoutineScheduler::Start(Component* owner, Routine r) {
    Routine::Handle h = r.release();
    if (!h) return 0;
    Entry e{nextId_++, owner, owner ? owner->aliveFlag() : nullptr, h};
    // The first step runs at once, up to the first wait. A routine that ends within it is never
    // stored, yet its id is returned; 0 is returned only for an empty routine.
    if (Step(e, true)) {
        DestroyChain(e.top);
        return e.id;
    }
    // During ResumeAll a push into entries_ could reallocate it under the Entry reference in use,
    // so new routines go to incoming_.
    RoutineId id = e.id;
    (resuming_ ? incoming_ : entries_).push_back(std::move(e));
    return id;
}

void RoutineScheduler::Stop(RoutineId id) {
    // Only the flag is set, as the routine may be the one running now, and a coroutine frame must
    // not be destroyed while it executes.
    for (auto* list : {&entries_, &incoming_})
        for (auto& e : *list)
            if (e.id == id) e.stopped = true;
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (auto* list : {&entries_, &incoming_})
        for (auto& e : *list)
            if (e.owner == owner) e.stopped = true;
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    for (auto* list : {&entries_, &incoming_})
        for (auto& e : *list)
            if (e.id == id && !e.stopped) return true;
    return false;
}

void RoutineScheduler::ResumeAll() {
    resuming_ = true;
    bool anyDone = false;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.stopped || (e.ownerAlive && !*e.ownerAlive)) {
            e.stopped = true;
            anyDone = true;
            continue;
        }
        if (Step(e, false)) {
            e.stopped = true;
            anyDone = true;
        }
    }
    resuming_ = false;
    if (anyDone) {
        for (auto& e : entries_)
            if (e.stopped) DestroyChain(e.top);
        entries_.erase(
            std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.stopped; }),
            entries_.end());
    }
    for (auto& e : incoming_)
        entries_.push_back(std::move(e));
    incoming_.clear();
}

void RoutineScheduler::Clear() {
    for (auto& e : entries_)
        DestroyChain(e.top);
    for (auto& e : incoming_)
        DestroyChain(e.top);
    entries_.clear();
    incoming_.clear();
}

}  // namespace nyx
