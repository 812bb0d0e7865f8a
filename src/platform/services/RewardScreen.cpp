/*
 * Builds the reward screen out of scene objects and later changes or removes it. Open comes first;
 * it remembers just the canvas and the countdown text, through Refs, so the other calls do nothing
 * once those objects are gone. ShowCountdown and ShowEarned rewrite the same label, and Close
 * destroys the canvas and forgets both.
 */
#include "platform/services/RewardScreen.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace nyx {

namespace {
constexpr Color kShade{0.02f, 0.02f, 0.03f, 0.94f};
constexpr Color kButton{0.25f, 0.25f, 0.28f, 1};
constexpr Color kLabel{0.92f, 0.9f, 0.85f, 1};

// With anchors {0, 0} and {1, 1} and no size or offset the element fills its parent, as the panel
// does.
GameObject* Element(Scene& s, const std::string& name, Transform* parent, Vector2 anchorMin,
                    Vector2 anchorMax, Vector2 pos, Vector2 size) {
    GameObject* go = s.CreateGameObject(name, parent);
    auto* r = go->AddComponent<RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->pivot = {0.5f, 0.5f};
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return go;
}

Text* Label(GameObject* go, const std::string& text, int size) {
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = kLabel;
    return t;
}
}  // namespace

void RewardScreen::Open(Scene& s, const std::string& title, std::function<void()> onClose) {
    // Opening again replaces the screen instead of stacking a second canvas.
    Close();
    GameObject* canvas = s.CreateGameObject(kCanvasName);
    canvas->AddComponent<RectTransform>()->Stretch();
    canvas->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    GameObject* panel = Element(s, kPanelName, canvas->transform(), {0, 0}, {1, 1}, {}, {});
    auto* shade = panel->AddComponent<Image>();
    shade->color = kShade;  // takes the pointer: nothing under the screen can be pressed
    Label(Element(s, "RewardTitle", panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 160}, {1400, 90}), title,
          56);
    countdown_ =
        Label(Element(s, kCountdownName, panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1400, 90}),
              "", 48);
    // Placed from the parent's corner by its centre: 160 less half of 220 leaves a gap of 50 at
    // the side, and 80 less half of 100 leaves 30 vertically.
    GameObject* close = Element(s, kCloseName, panel->transform(), {1, 1}, {1, 1}, {-160, -80}, {220, 100});
    close->AddComponent<Image>()->color = kButton;
    close->AddComponent<RewardScreenClose>()->onPress = std::move(onClose);
    Label(Element(s, "AdCloseButton Label", close->transform(), {0, 0}, {1, 1}, {}, {}), "Close", 40);
    canvas_ = canvas;
}

void RewardScreen::ShowCountdown(float secondsLeft) {
    if (!countdown_) return;
    // With 4.2 s left this shows 5; 0 appears only when no time is left, and negative values count
    // as 0.
    int s = static_cast<int>(std::ceil(std::max(secondsLeft, 0.0f)));
    countdown_->text = "Your reward in " + std::to_string(s) + " s";
}

void RewardScreen::ShowEarned() {
    if (countdown_) countdown_->text = "Reward earned. Close to go back to the game.";
}

void RewardScreen::Close() {
    if (GameObject* go = canvas_.get()) {
        if (Scene* s = go->scene()) s->Destroy(go);
    }
    // Cleared at once, so open() is false right after Close, whenever the scene carries out the
    // destruction.
    canvas_.reset();
    countdown_.reset();
}

}  // namespace nyx
