#pragma once
// The interface of the active scene laid out on the screen: every canvas and its elements, in
// drawing order (bottom first), with the combined canvas-group state of each. Drawing and
// pointer hit-testing both walk this list, so what is hit is exactly what is drawn on top.
#include <vector>

#include "platform/ui/RectTransform.h"

namespace nyx {

class Canvas;
class GameObject;
class PointerHandler;
class Scene;

struct UiNode {
    GameObject* go = nullptr;
    UiRect rect;                 // screen pixels, origin lower left
    float alpha = 1;             // canvas groups' alpha, multiplied down the tree, clamped 0..1
    bool interactable = true;    // every canvas group above allows interaction
    bool blocksRaycasts = true;  // every canvas group above lets pointer rays stop here
    float scale = 1;             // the canvas's pixels per canvas unit
    const Canvas* canvas = nullptr;
};

struct UiHit {
    const UiNode* node = nullptr;       // the top-most element that stops the ray, if any
    PointerHandler* handler = nullptr;  // the control that receives the events (may be null)
    GameObject* handlerObject = nullptr;
    bool handlerInteractable = false;  // some handler on handlerObject accepts events now
};

class UiLayout {
public:
    /// Lays out the active scene's canvases on a screen of w x h pixels.
    static std::vector<UiNode> Build(const Scene& scene, int w, int h);
    /// The top-most element under `p` that stops pointer rays, and the control it belongs to.
    /// Elements whose canvas groups hide them (alpha 0) are not there for the pointer.
    static UiHit HitTest(const std::vector<UiNode>& nodes, Vector2 p);
    /// The control receiving events for an object: its own handler or the nearest parent's.
    static PointerHandler* HandlerFor(GameObject* go, GameObject** owner = nullptr);
    /// Every switched-on handler on `owner`, in component order: all of them receive the events of
    /// a press on it (a button and an event trigger on the same object, say).
    static std::vector<PointerHandler*> HandlersOn(GameObject* owner);
    /// Whether a handler currently accepts events (enabled, interactable, groups allow it).
    static bool Accepts(PointerHandler* h);
    /// True when `go` stops pointer rays by itself (a graphic that is a ray target, or a control).
    static bool IsRayTarget(const GameObject* go);
};

}  // namespace nyx
