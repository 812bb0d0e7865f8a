#include "frontend/DialogKeys.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"

namespace nyx {

NYX_REGISTER_COMPONENT(DialogKeys);

namespace {
constexpr int kEnterFinger = 80;  // Enter presses with this finger id

/// Whether `b` is among ButtonsOf(dialog): an interactable button active below the dialog.
bool StillOffered(const Button* b, const GameObject* dialog) {
    if (!b || !b->gameObject()->activeInHierarchy() || !b->IsInteractable()) return false;
    for (const Transform* t = b->transform(); t; t = t->parent())
        if (t->gameObject() == dialog) return true;
    return false;
}

std::vector<Button*> ButtonsOf(const GameObject* dialog) {
    std::vector<Button*> out;
    for (Button* b : dialog->GetComponentsInChildren<Button>())
        if (b->IsInteractable()) out.push_back(b);
    return out;
}
}  // namespace

const std::vector<const CanvasGroup*>& DialogKeys::GroupsOf(const GameObject* go) const {
    // Looked up again only after a component joined or left the dialog's scene.
    // (The handle reads null once the dialog is gone, so a new object in its place is not taken
    // for it.)
    const Scene* scene = go->scene();
    std::uint64_t version = scene ? scene->componentsVersion() : 0;
    Groups* found = nullptr;
    for (Groups& g : groups_)
        if (g.dialog.get() == go) found = &g;
    if (!found) {
        groups_.erase(
            std::remove_if(groups_.begin(), groups_.end(), [](const Groups& g) { return !g.dialog; }),
            groups_.end());
        found = &groups_.emplace_back();
        found->dialog = const_cast<GameObject*>(go);
    } else if (found->scene == scene && found->version == version) {
        return found->list;
    }
    found->scene = scene;
    found->version = version;
    found->list.clear();
    for (CanvasGroup* g : go->GetComponents<CanvasGroup>())
        found->list.push_back(g);
    return found->list;
}

bool DialogKeys::Shown(const GameObject* go) const {
    if (!go || !go->activeInHierarchy()) return false;
    for (const CanvasGroup* g : GroupsOf(go))
        if (g->enabled() && (g->alpha <= 0 || !g->interactable)) return false;
    return true;
}

GameObject* DialogKeys::shownDialog() const {
    for (const auto& d : dialogs)
        if (Shown(d.get())) return d.get();
    return nullptr;
}

void DialogKeys::Focus(Button* b) {
    if (focused_.get() == b) return;
    if (focused_) focused_->focused = false;
    focused_ = b;
    if (b) b->focused = true;
}

void DialogKeys::OnDisable() {
    Focus(nullptr);
    dialog_ = nullptr;
}

void DialogKeys::Update() {
    GameObject* dialog = shownDialog();
    if (dialog != dialog_.get()) {
        dialog_ = dialog;
        Focus(nullptr);
    }
    if (!dialog) return;
    // Without a key going down the focus moves only when its button is no longer offered.
    if (!Input::anyKeyDown() && StillOffered(focused_.get(), dialog)) return;
    std::vector<Button*> buttons = ButtonsOf(dialog);
    if (buttons.empty()) {
        Focus(nullptr);
        return;
    }
    auto at = std::find(buttons.begin(), buttons.end(), focused_.get());
    int index = at == buttons.end() ? 0 : static_cast<int>(at - buttons.begin());
    const int n = static_cast<int>(buttons.size());
    const bool shift = Input::GetKey("left shift") || Input::GetKey("right shift");
    if (Input::GetKeyDown("right") || Input::GetKeyDown("down") || (Input::GetKeyDown("tab") && !shift))
        index = (index + 1) % n;
    if (Input::GetKeyDown("left") || Input::GetKeyDown("up") || (Input::GetKeyDown("tab") && shift))
        index = (index + n - 1) % n;
    Focus(buttons[static_cast<size_t>(index)]);
    if (Input::GetKeyDown("return") || Input::GetKeyDown("keypad enter")) {
        Button* b = focused_.get();
        EventSystem* es = EventSystem::current();
        if (!es) return;
        GameObject* selected = es->currentSelected();  // a key is no pointer: the selection stays
        if (es->PressObject(b->gameObject(), kEnterFinger))
            es->ReleaseObject(b->gameObject(), kEnterFinger, true);
        es->SetSelected(selected);
    }
}

}  // namespace nyx
