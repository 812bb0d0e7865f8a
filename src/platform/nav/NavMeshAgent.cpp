/*
 * The component side of a crowd agent: it holds the settings and the destination and leaves the
 * movement to NavWorld. Enabling joins the scene's world, which fills in world_ and crowdIndex_;
 * disabling or destroying leaves it. While world_ is null or the index is negative, path and
 * velocity queries answer with false, zero or PathInvalid.
 */
#include "platform/nav/NavMeshAgent.h"

#include <DetourCrowd.h>

#include "platform/core/GameObject.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/Rigidbody.h"

namespace nyx {

NYX_REGISTER_COMPONENT(NavMeshAgent);

NavMeshAgent::~NavMeshAgent() {
    // The world lists agents by raw pointer. If the world went first, its destructor has already
    // cleared world_.
    if (world_) world_->RemoveAgent(this);
}

void NavMeshAgent::OnEnable() {
    if (Rigidbody* rb = GetComponent<Rigidbody>()) rb->SetDriven(true);
    if (NavWorld* w = NavWorld::Of(gameObject()->scene())) w->AddAgent(this);
}

void NavMeshAgent::OnDisable() {
    if (Rigidbody* rb = GetComponent<Rigidbody>()) rb->SetDriven(false);
    if (world_) world_->RemoveAgent(this);
    hasDestination_ = false;
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!world_ || !isActiveAndEnabled()) return false;
    return world_->RequestTarget(this, target);
}

void NavMeshAgent::ResetPath() {
    if (world_)
        world_->ResetTarget(this);
    else
        hasDestination_ = false;
}

bool NavMeshAgent::Warp(Vector3 p) {
    // Dropped before the checks, so even a failed warp forgets the destination.
    hasDestination_ = false;
    if (!world_) return false;
    return world_->Place(this, p);
}

float NavMeshAgent::remainingDistance() const {
    return world_ ? world_->Remaining(this) : 0.0f;
}

bool NavMeshAgent::hasPath() const {
    if (!world_ || crowdIndex_ < 0 || !hasDestination_) return false;
    const dtCrowdAgent* ag = world_->crowd()->getAgent(crowdIndex_);
    // A valid target excludes the three states that pathPending looks for, so the two are not true
    // together.
    return ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0;
}

bool NavMeshAgent::pathPending() const {
    if (!world_ || crowdIndex_ < 0 || !hasDestination_) return false;
    unsigned char s = world_->crowd()->getAgent(crowdIndex_)->targetState;
    return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    if (!hasPath()) return NavMeshPathStatus::PathInvalid;
    return world_->crowd()->getAgent(crowdIndex_)->partial ? NavMeshPathStatus::PathPartial
                                                           : NavMeshPathStatus::PathComplete;
}

Vector3 NavMeshAgent::velocity() const {
    if (!world_ || crowdIndex_ < 0) return {};
    const float* v = world_->crowd()->getAgent(crowdIndex_)->vel;
    return {v[0], v[1], v[2]};
}

}  // namespace nyx
