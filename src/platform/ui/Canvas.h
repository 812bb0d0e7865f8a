#pragma once
// Interface containers: a canvas (drawn when enabled) and a canvas group (alpha, interactable,
// blocks pointer rays) over a subtree of controls.
#include "platform/core/Component.h"

namespace nyx {

class Canvas : public Component {
    NYX_COMPONENT(Canvas)
public:
    int sortingOrder = 0;
    template <class V>
    void fields(V& v) {
        v("sortingOrder", sortingOrder);
    }
};

class CanvasGroup : public Component {
    NYX_COMPONENT(CanvasGroup)
public:
    float alpha = 1;  // not clamped when set; drawing clamps to 0..1
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
    template <class V>
    void fields(V& v) {
        v("alpha", alpha);
        v("interactable", interactable);
        v("blocksRaycasts", blocksRaycasts);
        v("ignoreParentGroups", ignoreParentGroups);
    }
};

}  // namespace nyx
