#pragma once
// A capsule collider: `height` end to end (caps included), `radius`, along local axis `direction`
// (0 x, 1 y, 2 z).
#include "platform/physics/Collider.h"

namespace nyx {

class CapsuleCollider final : public Collider {
    NYX_COMPONENT(CapsuleCollider)
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    template <class V>
    void fields(V& v) {
        colliderFields(v);
        v("center", center);
        v("radius", radius);
        v("height", height);
        v("direction", direction);
    }
    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Capsule;
        s.center = center;
        s.radius = radius;
        s.height = height;
        s.direction = direction;
        return s;
    }
};

}  // namespace nyx
