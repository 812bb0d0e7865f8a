/*
 * Turns anchors, pivot and offsets into rectangles. ScreenRect climbs from the element to the top
 * of the tree, then applies RectIn from the outermost canvas downwards in canvas units, converting
 * to pixels only at the end.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"

namespace nyx {

// With the default fields in a 1920 x 1080 parent at (0, 0), the anchor box is the point (960,
// 540) and the result is 100 x 100 at (910, 490).
UiRect RectTransform::RectIn(const UiRect& p) const {
    Vector2 aMin{p.x + p.w * anchorMin.x, p.y + p.h * anchorMin.y};
    Vector2 aMax{p.x + p.w * anchorMax.x, p.y + p.h * anchorMax.y};
    Vector2 size{aMax.x - aMin.x + sizeDelta.x, aMax.y - aMin.y + sizeDelta.y};
    Vector2 pivotPos{aMin.x + (aMax.x - aMin.x) * pivot.x + anchoredPosition.x,
                     aMin.y + (aMax.y - aMin.y) * pivot.y + anchoredPosition.y};
    if (const Transform* t = transform()) {
        Vector3 s = t->localScale();
        // Applied after pivotPos is fixed, so the pivot stays put: a scale of 2 turns that example
        // into 200 x 200 at (860, 440).
        size = {size.x * s.x, size.y * s.y};
    }
    return {pivotPos.x - size.x * pivot.x, pivotPos.y - size.y * pivot.y, size.x, size.y};
}

Vector2 RectTransform::size() const {
    // The size does not depend on where the parent is, only on how large it is.
    const GameObject* go = gameObject();
    if (!go) return sizeDelta;
    UiRect r = ScreenRect();
    const Canvas* c = go->GetComponentInParent<Canvas>();
    float s = c ? c->scaleFactor() : 1.0f;
    return {r.w / s, r.h / s};
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

UiRect RectTransform::ScreenRect() const {
    // The chain from the outermost canvas down to this element.
    std::vector<const GameObject*> chain;
    const Canvas* root = nullptr;
    for (const GameObject* g = gameObject(); g;
         g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr) {
        chain.push_back(g);
        // Overwritten on the way up, so the outermost canvas wins.
        if (const Canvas* c = g->GetComponent<Canvas>()) root = c;
    }
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // Without a canvas, this default one supplies the scale and the whole chain is laid out from
    // the full screen.
    Canvas fallback;
    float s = (root ? root : &fallback)->ScaleFactor(Screen::width(), Screen::height());
    UiRect r{0, 0, w / s, h / s};
    bool inside = root == nullptr;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const GameObject* g = *it;
        if (!inside) {
            if (g != root->gameObject()) continue;
            inside = true;
            continue;  // the outermost canvas covers the screen
        }
        // An object without a RectTransform passes its parent's rectangle on unchanged.
        if (const RectTransform* rt = g->GetComponent<RectTransform>()) r = rt->RectIn(r);
    }
    return {r.x * s, r.y * s, r.w * s, r.h * s};
}

}  // namespace nyx
