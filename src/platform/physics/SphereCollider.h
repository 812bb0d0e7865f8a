#pragma once
// A sphere collider of `radius` around `center` (scaled by the largest axis of the object's scale).
#include "platform/physics/Collider.h"

namespace nyx {

class SphereCollider final : public Collider {
    NYX_COMPONENT(SphereCollider)
public:
    Vector3 center;
    float radius = 0.5f;

    template <class V>
    void fields(V& v) {
        colliderFields(v);
        v("center", center);
        v("radius", radius);
    }
    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Sphere;
        s.center = center;
        s.radius = radius;
        return s;
    }
};

}  // namespace nyx
