/*
 * Registers the box, sphere, capsule and mesh colliders and holds what colliders share: joining
 * and leaving the physics world, and working out world-space bounds. Enabling adds a collider to
 * its object's world; disabling or destroying it takes it out, with a non-null `entry_` as the
 * sign of membership. Bounds come from the shape parameters and the transform alone, so they need
 * no entry. New mesh triangles are checked, stored as a fresh asset and then passed on to the
 * world.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace nyx {

NYX_REF_TARGET(Collider);

NYX_REGISTER_COMPONENT(BoxCollider);
NYX_REGISTER_COMPONENT(SphereCollider);
NYX_REGISTER_COMPONENT(CapsuleCollider);
NYX_REGISTER_COMPONENT(MeshCollider);

Collider::~Collider() {
    // The entry points back at this collider, so it has to go first. The derived part is already
    // destroyed here, so shape() can no longer be called.
    if (entry_) entry_->world->Remove(this, false);
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Of(gameObject())) w->Add(this);
}

void Collider::OnDisable() {
    if (entry_) entry_->world->Remove(this);
}

int Collider::layer() const {
    return gameObject() ? gameObject()->layer : 0;
}

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject() ? gameObject()->GetComponentInParent<Rigidbody>() : nullptr;
}

namespace {
Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
/// Extents of a box with half sizes `h` turned by `r`.
Vector3 RotatedExtents(Quaternion r, Vector3 h) {
    // Each turned axis adds its absolute reach. Half sizes of 1 turned 45 degrees about y give
    // 0.707 + 0.707 = 1.414 along x.
    Vector3 ax = Abs(r * Vector3::right()), ay = Abs(r * Vector3::up()), az = Abs(r * Vector3::forward());
    return ax * h.x + ay * h.y + az * h.z;
}
}  // namespace

Bounds Collider::bounds() const {
    Transform* t = transform();
    if (!t) return {};
    ColliderShape s = shape();
    if (s.kind == ColliderShape::Kind::Mesh) return ComputeBounds(*t, s);  // the mesh may change inside
    // The transform version alone is not enough: public fields such as `size` or `radius` can
    // change while the transform stays still.
    if (boundsVersion_ != t->version() || !(s == boundsShape_)) {
        bounds_ = ComputeBounds(*t, s);
        boundsShape_ = s;
        boundsVersion_ = t->version();
    }
    return bounds_;
}

Bounds Collider::ComputeBounds(const Transform& tr, const ColliderShape& s) const {
    const Transform* t = &tr;
    Vector3 scale = Abs(t->lossyScale());
    Quaternion rot = t->rotation();
    // The signed scale is used here, so mirroring moves the centre across: x 1 at scale -2 lands
    // at -2. Extents take the absolute scale.
    Vector3 c = t->position() + rot * Vector3::Scale(t->lossyScale(), s.center);
    Quaternion shapeRot = s.upright ? Quaternion::identity() : rot;
    Bounds b;
    b.center = c;
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            b.extents = RotatedExtents(shapeRot, Abs(Vector3::Scale(s.size, scale)) * 0.5f);
            break;
        case ColliderShape::Kind::Sphere: {
            float r = std::fabs(s.radius) * std::max({scale.x, scale.y, scale.z});
            b.extents = {r, r, r};
            break;
        }
        case ColliderShape::Kind::Capsule: {
            int axis = std::clamp(s.direction, 0, 2);
            float r = std::fabs(s.radius) * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            // From the centre to a cap's centre. Height 2 and radius 0.5 at scale 1 give 0.5, and
            // the radius added below makes 1. A height shorter than both caps gives 0, leaving a
            // sphere.
            float half = std::max(std::fabs(s.height) * scale[axis] * 0.5f - r, 0.0f);
            Vector3 dir;
            dir[axis] = 1;
            b.extents = Abs(shapeRot * dir) * half + Vector3(r, r, r);
            break;
        }
        case ColliderShape::Kind::Mesh: {
            if (!s.mesh || !s.mesh->Valid()) return Bounds(c, {});
            Bounds local = s.mesh->LocalBounds();
            Vector3 lc = Vector3::Scale(t->lossyScale(), local.center);
            b.center = c + rot * lc;
            b.extents = RotatedExtents(rot, Vector3::Scale(local.extents, scale));
            break;
        }
    }
    return b;
}

// ---------------------------------------------------------------------------------------------

bool CollisionMesh::Valid() const {
    // The size test also catches an empty list, which the remainder test would let through.
    if (indices.size() < 3 || indices.size() % 3 != 0) return false;
    for (int i : indices)
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) return false;
    return true;
}

Bounds CollisionMesh::LocalBounds() const {
    if (vertices.empty()) return {};
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    Vector3 mn = vertices[0], mx = vertices[0];
    for (const Vector3& v : vertices) {
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
    }
    return Bounds::FromMinMax(mn, mx);
}

void MeshCollider::SetTriangles(std::vector<Vector3> vertices, std::vector<int> indices) {
    auto mesh = std::make_shared<CollisionMesh>();
    mesh->vertices = std::move(vertices);
    mesh->indices = std::move(indices);
    if (!mesh->Valid())
        Log::Warning("MeshCollider on \"" + (gameObject() ? gameObject()->name : std::string()) +
                     "\": the triangles are not valid (three indices per triangle, each naming a vertex); "
                     "the collider collides with nothing");
    // Shapes compare meshes by address, so a new object shows up as a change where edited vertices
    // would not.
    sharedMesh = AssetRef<CollisionMesh>(std::move(mesh));
    if (entry_) entry_->world->Sync(this);
}

}  // namespace nyx
