#include "frontend/Loading.h"

#include "platform/app/Console.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace nyx {

NYX_REGISTER_COMPONENT(Loading);

void Loading::Start() {
    Ref<Loading> self(this);
    Engine::Get().UnloadUnusedAssets([self] {
        if (!self) return;  // the loading scene is gone already
        Engine::Get().CollectGarbage();
        SceneManager::LoadScene(kLevelScene);
        self->requested_ = true;
    });
}

void Loading::Update() {
    // A load is carried out at the end of the frame that asked for it; still being here a frame
    // later means the level did not start.
    SceneManager& scenes = Engine::Get().scenes();
    if (!requested_ || failed_ || scenes.hasPending()) return;
    failed_ = true;
    std::string reason = scenes.lastError().empty() ? "unknown error" : scenes.lastError();
    StartRoutine(BackToMenu(reason));
}

Routine Loading::BackToMenu(std::string reason) {
    // The first line of the reason names the file and the place; the log has the rest.
    std::string line = reason.substr(0, reason.find('\n'));
    if (line.size() > 160) line = line.substr(0, 157) + "...";
    if (GameObject* label = nyx::Find("LoadingText")) {
        if (auto* text = label->GetComponent<Text>()) {
            text->text = std::string(kFailedText) + "\n" + line;
            text->fontSize = 30;
        }
        if (auto* rect = label->GetComponent<RectTransform>()) rect->sizeDelta = {1800, 300};
    }
    Log::Error(std::string(kFailedText) + "; back to the main menu: " + reason);
    co_await WaitRealtime(kFailedSeconds);
    SceneManager::LoadScene(kMenuScene);
}

// The loading scene's text, as the screen shows it.
NYX_STATE_PROVIDER(44, "loading", [](Json& root) {
    if (!FindObjectOfType<Loading>()) return;
    GameObject* label = nyx::Find("LoadingText");
    Text* text = label ? label->GetComponent<Text>() : nullptr;
    root["loading"] = {{"text", text ? text->text : ""}};
});

}  // namespace nyx
