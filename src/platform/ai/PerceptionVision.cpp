/*
 * Decides what a monster sees. Enabled VisionTargets enter themselves in a shared list; Look walks
 * that list and returns the nearest one that passes CanSee, which checks range, height, angle and
 * line of sight. PerceptionAgent calls Look while not chasing and CanSee directly during a chase.
 * A running waitTimer blinds Look, and Update counts it down.
 */
#include "platform/ai/PerceptionVision.h"

#include <algorithm>
#include <cmath>

#include "platform/ai/PerceptionAgent.h"
#include "platform/ai/VisionTarget.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace nyx {

NYX_REGISTER_COMPONENT(PerceptionVision);
NYX_REGISTER_COMPONENT(VisionTarget);

namespace {
// Holds plain pointers, so OnDisable has to take a target out before it goes away.
std::vector<VisionTarget*>& targets() {
    static std::vector<VisionTarget*> t;
    return t;
}

bool SameBody(const GameObject* a, const GameObject* b) {
    // A collider on a child or parent object counts as the same body; two children of one parent
    // do not.
    return a == b || a->transform()->IsChildOf(b->transform()) || b->transform()->IsChildOf(a->transform());
}
}  // namespace

Vector3 VisionTarget::aimPoint() const {
    return transform()->TransformPoint(aimOffset);
}
const std::vector<VisionTarget*>& VisionTarget::All() {
    return targets();
}
void VisionTarget::OnEnable() {
    targets().push_back(this);
}
void VisionTarget::OnDisable() {
    auto& t = targets();
    t.erase(std::remove(t.begin(), t.end(), this), t.end());
}

PerceptionAgent* PerceptionVision::agent() const {
    return GetComponent<PerceptionAgent>();
}

void PerceptionVision::AlertToPosition(Vector3 position) {
    if (PerceptionAgent* a = agent()) a->AlertToPosition(position);
}

Vector3 PerceptionVision::eyePosition() const {
    return transform()->position() + Vector3{0, eyeHeight, 0};
}

bool PerceptionVision::CanSee(const VisionTarget& target, bool anyAngle) const {
    if (!target.visible || !target.isActiveAndEnabled() ||
        target.gameObject()->scene() != gameObject()->scene())
        return false;
    Vector3 eye = eyePosition();
    Vector3 aim = target.aimPoint();
    Vector3 d = aim - eye;
    // Both limits are measured from the eye, not from the feet.
    if (d.y > heightAbove || -d.y > heightBelow) return false;
    float dist = d.magnitude();
    if (dist >= visionRange) return false;
    if (!anyAngle) {
        Vector3 facing = transform()->forward();
        facing.y = 0;
        Vector3 flat{d.x, 0, d.z};
        // The angle is the full width: 90 allows 45 degrees to either side. Height is left out,
        // and a target straight above or below has no direction to test, so it passes.
        if (flat.sqrMagnitude() > 1e-8f && Vector3::Angle(facing, flat) > visionAngle * 0.5f) return false;
    }
    if (dist < 1e-3f) return true;
    // Line of sight: the first solid thing on the way must be the target itself. The agent's own
    // colliders are looked past.
    Vector3 dir = d / dist;
    Vector3 from = eye;
    float left = dist;
    for (int i = 0; i < 4; ++i) {
        RaycastHit hit;
        if (!Physics::Raycast(from, dir, hit, left, sightMask, QueryTriggers::Ignore)) return true;
        GameObject* g = hit.collider->gameObject();
        if (SameBody(g, target.gameObject())) return true;
        if (!SameBody(g, gameObject())) return false;
        // The extra 0.01 starts the next ray just beyond the agent's own collider, so that it is
        // not hit again at once.
        float step = hit.distance + 0.01f;
        from = from + dir * step;
        left -= step;
        if (left <= 0) return true;
    }
    // Four of the agent's own colliders in a row use up the tries, and the target counts as
    // hidden.
    return false;
}

VisionTarget* PerceptionVision::Look() const {
    if (!isActiveAndEnabled() || waitTimer > 0) return nullptr;
    VisionTarget* best = nullptr;
    float bestDist = 0;
    Vector3 eye = eyePosition();
    for (VisionTarget* t : targets()) {
        float d = Vector3::Distance(eye, t->aimPoint());
        // Distance is compared first, which spares the ray casts for targets that could not win
        // anyway.
        if ((best && d >= bestDist) || !CanSee(*t)) continue;
        best = t;
        bestDist = d;
    }
    return best;
}

void PerceptionVision::Update() {
    if (waitTimer > 0) waitTimer = std::max(0.0f, waitTimer - Time::deltaTime());
}

}  // namespace nyx
