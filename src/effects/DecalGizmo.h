#pragma once
// A scene-editor aid for placing blood decals: a translucent box and the decal's up direction.
// It draws only where an editor asks for gizmos; the running game never does.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace nyx {

class DecalGizmo : public Component {
    NYX_COMPONENT(DecalGizmo)
public:
    Ref<Transform> t;  // cached own transform
    static constexpr Color kFill{49 / 255.0f, 136 / 255.0f, 1, 0.15f};
    static constexpr Color kWire{49 / 255.0f, 136 / 255.0f, 1, 0.95f};
    static constexpr Color kRay{0.95f, 0.2f, 0.2f, 0.85f};
    /// Draws the gizmo through Gizmos (an editor's call).
    void OnDrawGizmos();
};

}  // namespace nyx
