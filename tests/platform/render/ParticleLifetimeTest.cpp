// When a particle system removes its object: only with the stop action Destroy, once emission is
// over and its last particle has gone.
#include <gtest/gtest.h>

#include "platform/core/EngineFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneManager.h"
#include "platform/render/ParticleSystem.h"

namespace nyx {
namespace {

using Particles = test::EngineTest;

TEST_F(Particles, OnlyAFinishedSystemWithTheDestroyActionRemovesItsObject) {
    struct Case {
        const char* label;
        bool loop;
        ParticleStopAction action;
        bool play;
        bool stopEarly;  // Stop() half a second in
        bool goneAfter;  // after ten seconds
    };
    const Case cases[] = {
        {"one cycle, destroy", false, ParticleStopAction::Destroy, true, false, true},
        {"stopped by hand, destroy", true, ParticleStopAction::Destroy, true, true, true},
        {"looping, destroy", true, ParticleStopAction::Destroy, true, false, false},
        {"one cycle, no action", false, ParticleStopAction::None, true, false, false},
        {"never played, destroy", false, ParticleStopAction::Destroy, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GameObject* go = scene().CreateGameObject("Dust");
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->loop = c.loop;
        ps->stopAction = c.action;
        ps->duration = 2;
        ps->lifetime = 1;
        ps->emissionRate = 30;
        if (c.play) ps->Play();
        Ref<GameObject> handle(go);
        Frames(30);
        if (c.stopEarly) ps->Stop();
        if (c.play) {
            EXPECT_GT(ps->particleCount(), 0);
        }
        if (!c.stopEarly) Frames(60);  // 1.5 s: still emitting
        Frames(1);
        ASSERT_TRUE(handle.get() != nullptr) << "removed while it was still to be seen";
        Frames(510);
        EXPECT_EQ(handle.get() == nullptr, c.goneAfter);
        if (handle.get()) Destroy(go);
        Frames(1);
    }
}

}  // namespace
}  // namespace nyx
