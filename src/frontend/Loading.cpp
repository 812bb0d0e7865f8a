#include "frontend/Loading.h"

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneManager.h"

namespace nyx {

NYX_REGISTER_COMPONENT(Loading);

void Loading::Start() {
    Ref<Loading> self(this);
    Engine::Get().UnloadUnusedAssets([self] {
        if (!self) return;  // the loading scene is gone already
        Engine::Get().CollectGarbage();
        SceneManager::LoadScene(kLevelScene);
    });
}

}  // namespace nyx
