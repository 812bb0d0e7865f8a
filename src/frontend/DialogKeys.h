#pragma once
// Keys in dialogs: while one of `dialogs` is shown, its buttons take the keyboard focus in turn
// (Tab, the arrow keys; Shift+Tab back), the focused one is tinted, and Enter presses it as a
// finger would. A dialog is shown when its object is active and its canvas group, if it has one,
// is visible and interactable. The first shown dialog of the list has the focus.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

namespace nyx {

class CanvasGroup;
class Scene;

class DialogKeys : public Component {
    NYX_COMPONENT(DialogKeys)
public:
    std::vector<Ref<GameObject>> dialogs;
    template <class V>
    void fields(V& v) {
        v("dialogs", dialogs);
    }
    void Update() override;
    void OnDisable() override;

    /// The dialog that has the focus now; null when none is shown.
    GameObject* shownDialog() const;
    /// The focused button; null when no dialog is shown.
    Button* focusedButton() const { return focused_.get(); }

private:
    void Focus(Button* b);
    bool Shown(const GameObject* go) const;
    const std::vector<const CanvasGroup*>& GroupsOf(const GameObject* go) const;
    /// The canvas groups of each dialog shown so far, as of its scene's components version.
    struct Groups {
        Ref<GameObject> dialog;
        const Scene* scene = nullptr;
        std::uint64_t version = 0;
        std::vector<const CanvasGroup*> list;
    };
    mutable std::vector<Groups> groups_;
    Ref<GameObject> dialog_;
    Ref<Button> focused_;
};

}  // namespace nyx
