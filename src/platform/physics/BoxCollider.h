#pragma once
// A box collider: `size` along the object's local axes, centred at `center`.
#include "platform/physics/Collider.h"

namespace nyx {

class BoxCollider final : public Collider {
    NYX_COMPONENT(BoxCollider)
public:
    Vector3 center;
    Vector3 size{1, 1, 1};

    template <class V>
    void fields(V& v) {
        colliderFields(v);
        v("center", center);
        v("size", size);
    }
    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Box;
        s.center = center;
        s.size = size;
        return s;
    }
};

}  // namespace nyx
