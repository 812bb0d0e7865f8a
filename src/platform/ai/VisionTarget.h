#pragma once
// VisionTarget: marks what the perception agents' visions look for (the player).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nyx {

class VisionTarget final : public Component {
    NYX_COMPONENT(VisionTarget)
public:
    bool visible = true;  // false: no agent ever sees this target
    Vector3 aimOffset;    // the point looked at, from the object's position (local axes)

    template <class V>
    void fields(V& v) {
        v("visible", visible);
        v("aimOffset", aimOffset);
    }
    /// The point the visions aim their line-of-sight ray at.
    Vector3 aimPoint() const;
    /// Switched-on targets of every scene.
    static const std::vector<VisionTarget*>& All();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace nyx
