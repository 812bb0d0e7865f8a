/*
 * Registers a body with its scene's physics world while enabled; moves and reads go straight to
 * the transform, bypassing velocity and frozen axes.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace nyx {

NYX_REGISTER_COMPONENT(Rigidbody);

Rigidbody::~Rigidbody() {
    if (world_) world_->RemoveBody(this);
}

void Rigidbody::OnEnable() {
    // Without an engine there is no world, and the body stays unregistered.
    if (PhysicsWorld* w = PhysicsWorld::Of(gameObject())) w->AddBody(this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(this);
}

void Rigidbody::MovePosition(Vector3 p) {
    transform()->SetPosition(p);
}
void Rigidbody::MoveRotation(Quaternion q) {
    transform()->SetRotation(q);
}
Vector3 Rigidbody::position() const {
    return transform()->position();
}

}  // namespace nyx
