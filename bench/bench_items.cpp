// The session's per-frame look-at and search step, beside the one ray cast it makes.
#include <benchmark/benchmark.h>

#include "items/Container.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "player/Player.h"
#include "session/GameMaster.h"

namespace nyx {
namespace {

/// The level room, started, with container 1 in front of the camera and a search under way.
struct Room {
    Engine engine{EngineOptions{}, std::make_unique<VirtualClock>(0)};
    GameMaster* gm = nullptr;

    explicit Room(bool lookAtContainer) {
        std::string error;
        if (!engine.scenes().LoadNow("SessionRoom", error)) throw std::runtime_error(error);
        gm = GameMaster::Find();
        gm->targetTime = 1e9f;
        engine.RunFrames(31);  // started, and not on a garbage-collection frame
        if (lookAtContainer) {
            for (Container* c : FindObjectsOfType<Container>())
                if (c->containerId == 1) {
                    c->lockType = LockType::None;
                    c->transform()->SetPosition(gm->cameraTransform->position() +
                                                gm->cameraTransform->forward());
                }
            engine.RunFrames(1);
            gm->ItemAction();
            gm->searchTime = 1e9f;  // the search never ends while measured
        }
    }
};

void BM_LookAtRayCast(benchmark::State& state) {
    Room room(true);
    Camera* cam = room.gm->mainCamera;
    Transform* t = room.gm->cameraTransform;
    for (auto _ : state) {
        Vector3 origin =
            cam->ScreenToWorldPoint({Screen::width() / 2.0f, Screen::height() / 2.0f, cam->nearClipPlane});
        RaycastHit hit;
        benchmark::DoNotOptimize(Physics::Raycast(origin, t->forward(), hit, 1.5f));
    }
}
BENCHMARK(BM_LookAtRayCast);

void BM_SessionStepLookingAtAContainerWhileSearching(benchmark::State& state) {
    Room room(true);
    if (!room.gm->currentContainer || !room.gm->player->blocked) state.SkipWithError("no search under way");
    for (auto _ : state)
        room.gm->Update();
}
BENCHMARK(BM_SessionStepLookingAtAContainerWhileSearching);

void BM_SessionStepLookingAtNothing(benchmark::State& state) {
    Room room(false);
    for (auto _ : state)
        room.gm->Update();
}
BENCHMARK(BM_SessionStepLookingAtNothing);

}  // namespace
}  // namespace nyx
