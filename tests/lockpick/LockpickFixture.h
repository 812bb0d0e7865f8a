#pragma once
// The lock-picking testbed scene, started: an attempt with the sweet spot [0.4, 0.7] is open. A
// recorder object listens to all ten lock events and notes, for each, whether the lock was idle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lockpick/BrasswickLockpickMaster.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/EventSystem.h"
#include "testbeds/LockpickTestbed.h"

namespace nyx::test {

/// Notes each operation called on it by name, with the lock's state at that moment.
class EventRecorder : public Component {
    NYX_COMPONENT(EventRecorder)
public:
    struct Call {
        std::string name;
        bool lockIdle;
        float at;  // game seconds
    };
    Ref<BrasswickLockpickable> lock;
    std::vector<Call> calls;
    bool CallMethod(std::string_view name) override {
        calls.push_back({std::string(name), lock && !lock->lockpicking, Time::time()});
        return true;
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (const Call& c : calls)
            n += c.name == name;
        return n;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const Call& c : calls)
            out.push_back(c.name);
        return out;
    }
};

class LockpickTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string error;
        ASSERT_TRUE(engine().scenes().LoadNow("LockpickTestbed", error)) << error;
        Frames(1);
        GameObject* padlock = scene().Find("Lockpick Padlock Rusted");
        ASSERT_NE(padlock, nullptr);
        master = padlock->GetComponent<BrasswickLockpickMaster>();
        lock = padlock->GetComponent<BrasswickLockpickable>();
        ASSERT_NE(master, nullptr);
        ASSERT_NE(lock, nullptr);
        ASSERT_TRUE(lock->lockpicking);  // the testbed began an attempt

        recorder = scene().CreateGameObject("Recorder")->AddComponent<EventRecorder>();
        recorder->lock = lock;
        GameObject* r = recorder->gameObject();
        lock->onBegin.AddListener(r, "lock.onBegin");
        lock->onUnlock.AddListener(r, "lock.onUnlock");
        lock->onCancel.AddListener(r, "lock.onCancel");
        lock->onTryFail.AddListener(r, "lock.onTryFail");
        lock->onPickDamage.AddListener(r, "lock.onPickDamage");
        master->onBegin.AddListener(r, "master.onBegin");
        master->onUnlock.AddListener(r, "master.onUnlock");
        master->onCancel.AddListener(r, "master.onCancel");
        master->onTryFail.AddListener(r, "master.onTryFail");
        master->onPickDamage.AddListener(r, "master.onPickDamage");
    }

    /// Ends the testbed's attempt quietly and begins a new one with the sweet spot [min, max].
    void Restart(float min, float max) {
        lock->lockpicking = false;
        FindObjectsOfType<LockpickTestbed>().front()->Begin(min, max);
        recorder->calls.clear();
    }

    /// Puts the lockpick at a position (0..1) as a tap at that part of the screen would, and lets
    /// a positioning frame move it there.
    void PlacePick(float position) {
        master->SetPosition(position * static_cast<float>(Screen::width()));
        Frames(1);
    }

    float RodAngle() const { return master->RodAngle(); }
    Camera* LockCamera() const { return master->lockpickRenderCamera; }

    BrasswickLockpickMaster* master = nullptr;
    BrasswickLockpickable* lock = nullptr;
    EventRecorder* recorder = nullptr;
};

}  // namespace nyx::test
