#pragma once
// A canvas group: alpha, whether its controls take input and whether it blocks pointer rays, over
// the subtree of controls below its object.
#include "platform/core/Component.h"

namespace nyx {

class CanvasGroup final : public Component {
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
