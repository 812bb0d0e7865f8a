#pragma once
// The interface's event system: each frame it takes the touches (the mouse acts as a finger) and
// sends pointer down, up, click and drag to the top-most interactable control under each finger
// (to every handler on that control's object). Canvas groups that do not block rays, and groups
// hidden at alpha 0, let them through to what lies below; controls in a group that is not
// interactable still stop the ray but receive nothing.
//
// A finger belongs to what it went down on: one that went down on the interface stays "over the
// interface" until it lifts, one that went down on nothing (a look drag) never is, wherever it
// slides. Only a mouse that hovers without a button is asked where it is now.
#include <map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiLayout.h"

namespace nyx {

class EventSystem final : public EngineModule {
public:
    explicit EventSystem(Engine&) {}
    const char* name() const override { return "ui-events"; }
    void Input() override;
    void OnSceneUnloading(Scene&) override;

    /// The running engine's event system.
    static EventSystem* current();

    /// Whether the finger is over an interface element that stops pointer rays: for a finger that
    /// is down, whether it went down on one.
    bool IsPointerOverControl(int fingerId) const;
    /// Whether any finger (or the mouse) is over such an element.
    bool IsPointerOverControl() const;
    /// Whether the mouse is: while its left button is held, whether the press began on the
    /// interface; otherwise whether it hovers over it.
    bool IsMouseOverControl() const;
    /// Whether any element stops a ray at the screen point (pixels, origin lower left).
    bool IsOverControl(Vector2 screenPoint) const;
    /// The last control pressed; cleared by a press on nothing.
    GameObject* currentSelected() const { return selected_.get(); }
    void SetSelected(GameObject* go) { selected_ = go; }

    // Pointer events as a finger would make them (the console and tests use these directly).
    void PointerDown(int fingerId, Vector2 position);
    void PointerMove(int fingerId, Vector2 position);
    void PointerUp(int fingerId, Vector2 position, bool canceled = false);
    /// Presses the control on `go` directly, as a finger on it would; false when it has none
    /// or it does not accept events now.
    bool PressObject(GameObject* go, int fingerId);
    bool ReleaseObject(GameObject* go, int fingerId, bool click);

    /// The fingers currently pressing a control.
    std::vector<int> pressingFingers() const;

private:
    struct Press {
        Ref<GameObject> owner;                 // the pressed control's object
        std::vector<Ref<Component>> handlers;  // its handlers that took the press
        Vector2 pressPosition, lastPosition;
    };
    static std::vector<PointerHandler*> Live(const Press& p);
    static Press MakePress(GameObject* owner, Vector2 at);
    void Refresh();
    std::vector<UiNode> nodes_;
    std::map<int, Press> presses_;
    std::map<int, Vector2> fingers_;       // where each current finger is
    std::map<int, bool> downOnInterface_;  // fingers that are down: whether they went down on it
    Ref<GameObject> selected_;
    std::uint64_t builtFrame_ = ~0ull;
};

}  // namespace nyx
