/*
 * Flattens the scene's canvases into a list of nodes and finds what a pointer touches in it. Build
 * orders the outermost canvases and sends a Walker down each, which adds a parent before its
 * children. HitTest reads the list backwards, from the top, then HandlerFor climbs from the
 * element to the object that takes its events and Accepts asks whether the handlers there want
 * them. Nodes hold plain pointers, so a list must not outlive the objects it was built from.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Selectable.h"

namespace nyx {

namespace {
// Works in canvas units. Group state is passed by value, so what one child's groups change never
// reaches its siblings.
struct Walker {
    std::vector<UiNode>& out;
    const Canvas* canvas;
    float scale;

    void Visit(GameObject* go, const UiRect& parentUnits, bool isRoot, float alpha, bool interactable,
               bool blocks) {
        // Returning here leaves out the whole subtree, as does a disabled canvas below.
        if (!go->activeInHierarchy()) return;
        if (const Canvas* c = go->GetComponent<Canvas>(); c && !c->enabled()) return;
        UiRect r = parentUnits;
        // The root keeps the full screen rectangle it was given; its own RectTransform is not
        // used.
        if (!isRoot)
            if (const RectTransform* rt = go->GetComponent<RectTransform>()) r = rt->RectIn(parentUnits);
        for (const CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            float a = std::clamp(g->alpha, 0.0f, 1.0f);
            // Replaces the inherited state instead of combining with it: alpha 0.5 under a parent
            // at 0.5 gives 0.25, but 0.5 when parents are ignored.
            if (g->ignoreParentGroups) {
                alpha = a;
                interactable = g->interactable;
                blocks = g->blocksRaycasts;
            } else {
                alpha *= a;
                interactable = interactable && g->interactable;
                blocks = blocks && g->blocksRaycasts;
            }
        }
        UiNode n;
        n.go = go;
        // Pixels appear only in the node; the children are laid out from `r`, still in units, so
        // the scale is applied once.
        n.rect = {r.x * scale, r.y * scale, r.w * scale, r.h * scale};
        n.alpha = alpha;
        n.interactable = interactable;
        n.blocksRaycasts = blocks;
        n.scale = scale;
        n.canvas = canvas;
        out.push_back(n);
        for (Transform* ch : go->transform()->children())
            Visit(ch->gameObject(), r, false, alpha, interactable, blocks);
    }
};

// Disabled canvases count too, so a canvas nested in a disabled one does not become a root.
bool HasCanvasAbove(const GameObject* go) {
    for (Transform* p = go->transform()->parent(); p; p = p->parent())
        if (p->gameObject()->GetComponent<Canvas>()) return true;
    return false;
}
}  // namespace

std::vector<UiNode> UiLayout::Build(const Scene& scene, int w, int h) {
    std::vector<Canvas*> roots;
    for (Canvas* c : scene.FindObjectsOfType<Canvas>())
        if (c->enabled() && !HasCanvasAbove(c->gameObject())) roots.push_back(c);
    // Stable, so canvases with equal sortingOrder keep the order they were found in.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<UiNode> out;
    for (Canvas* c : roots) {
        float s = c->ScaleFactor(w, h);
        Walker wk{out, c, s};
        // The screen in canvas units: 1920 pixels at a scale of 2 are 960 units, which Visit turns
        // back into 1920.
        wk.Visit(c->gameObject(), UiRect{0, 0, static_cast<float>(w) / s, static_cast<float>(h) / s}, true, 1,
                 true, true);
    }
    return out;
}

bool UiLayout::IsRayTarget(const GameObject* go) {
    for (auto& c : go->components()) {
        if (!c->enabled()) continue;
        if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycastTarget) return true;
        // An enabled control stops the ray even while not interactable, so a switched-off button
        // still covers what is behind it.
        if (dynamic_cast<const Selectable*>(c.get())) return true;
    }
    return false;
}

PointerHandler* UiLayout::HandlerFor(GameObject* go, GameObject** owner) {
    for (GameObject* g = go; g;
         g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr) {
        for (auto& c : g->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<PointerHandler*>(c.get())) {
                if (owner) *owner = g;
                return h;
            }
        }
        // Checked after the object's own handlers, so one on the outermost canvas is still found.
        if (g->GetComponent<Canvas>() && !HasCanvasAbove(g)) break;  // events do not leave the canvas
    }
    if (owner) *owner = nullptr;
    return nullptr;
}

std::vector<PointerHandler*> UiLayout::HandlersOn(GameObject* owner) {
    std::vector<PointerHandler*> out;
    // HitTest passes null here when no handler was found.
    if (!owner) return out;
    for (auto& c : owner->components())
        if (c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<PointerHandler*>(c.get())) out.push_back(h);
    return out;
}

bool UiLayout::Accepts(PointerHandler* h) {
    // PointerHandler is not a Component, so this casts across; a handler that is no component is
    // refused.
    auto* c = dynamic_cast<Component*>(h);
    if (!c || !c->isActiveAndEnabled()) return false;
    if (auto* s = dynamic_cast<Selectable*>(h)) return s->IsInteractable();
    // Other handlers have no flag of their own here, so the groups decide.
    return GroupsAllowInteraction(c->gameObject());
}

UiHit UiLayout::HitTest(const std::vector<UiNode>& nodes, Vector2 p) {
    UiHit hit;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        // A group at alpha 0 hides what is in it; a hidden panel must not swallow the pointer.
        if (!it->blocksRaycasts || it->alpha <= 0 || !it->rect.Contains(p) || !IsRayTarget(it->go)) continue;
        // Points into `nodes`: the hit is valid only while that vector lives unchanged.
        hit.node = &*it;
        hit.handler = HandlerFor(it->go, &hit.handlerObject);
        // This is the state of the touched element, not of the handler's object: a forbidding
        // group on a button's label refuses a press there.
        if (it->interactable)
            for (PointerHandler* h : HandlersOn(hit.handlerObject))
                hit.handlerInteractable = hit.handlerInteractable || Accepts(h);
        // The first match ends the search even without a handler, so a plain panel shields the
        // button behind it.
        return hit;
    }
    return hit;
}

}  // namespace nyx
