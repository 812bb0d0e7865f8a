/*
 * Keeps a local pose relative to the parent and derives the world pose from it on demand. Setters
 * store the local value and, if it changed, call Touch, which gives the transform and its
 * descendants new version numbers and tells their watchers. world() compares version numbers to
 * decide whether its cached pose still holds, and asks the parent for its pose first when it does
 * not. World setters convert through the parent into local values, so the local pose is what
 * everything else follows from.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"

namespace nyx {

namespace {
std::uint64_t g_versionCounter = 1;
Vector3 SafeInverse(Vector3 s) {
    // An axis scaled to nearly zero has no usable inverse; 0 stands in for it and keeps results
    // finite: scale (2, 0, 1) gives (0.5, 0, 1).
    auto inv = [](float v) { return std::fabs(v) < 1e-12f ? 0.0f : 1.0f / v; };
    return {inv(s.x), inv(s.y), inv(s.z)};
}
}  // namespace

void Transform::Touch() {
    // Numbers come from one shared counter that starts at 1, which leaves 0 free to mean no cached
    // pose. Children get new numbers too, so world() need not check its ancestors' versions.
    version_ = ++g_versionCounter;
    for (TransformWatcher* w : watchers_)
        w->TransformMoved();
    for (Transform* c : children_)
        c->Touch();
}

void Transform::AddWatcher(TransformWatcher* w) {
    if (std::find(watchers_.begin(), watchers_.end(), w) == watchers_.end()) watchers_.push_back(w);
}

void Transform::RemoveWatcher(TransformWatcher* w) {
    watchers_.erase(std::remove(watchers_.begin(), watchers_.end(), w), watchers_.end());
}

// Setting the value a transform already has is no move: nothing that follows it works again.
bool Transform::SetLocalPositionQuietly(Vector3 p) {
    if (p == localPosition_) return false;
    localPosition_ = p;
    return true;
}
bool Transform::SetLocalRotationQuietly(Quaternion q) {
    q = q.Normalized();
    // This read also works out a waiting blend and clears rotationDeferred_; otherwise a later
    // read would overwrite the q stored below.
    const Quaternion& now = localRotation();
    if (q.x == now.x && q.y == now.y && q.z == now.z && q.w == now.w) return false;
    localRotation_ = q;
    blendSet_ = false;
    return true;
}
bool Transform::SetLocalRotationAlongQuietly(Quaternion from, const Quaternion::Arc& arc, float t) {
    auto same = [](const Quaternion& p, const Quaternion& q) {
        return p.x == q.x && p.y == q.y && p.z == q.z && p.w == q.w;
    };
    if (blendSet_ && blend_.t == t && same(blend_.from, from) && same(blend_.arc.to, arc.to) &&
        blend_.arc.angle == arc.angle && blend_.arc.sin == arc.sin)
        return false;
    blend_ = {from, arc, t};
    blendSet_ = true;
    rotationDeferred_ = true;
    return true;
}
const Quaternion& Transform::WorkOutRotation() const {
    // As SetLocalRotationQuietly would have set it.
    localRotation_ = Quaternion::SlerpAlong(blend_.from, blend_.arc, blend_.t).Normalized();
    // blendSet_ stays on, so setting the same blend again still counts as no change after it was
    // worked out.
    rotationDeferred_ = false;
    return localRotation_;
}
bool Transform::SetLocalScaleQuietly(Vector3 s) {
    if (s == localScale_) return false;
    localScale_ = s;
    return true;
}
void Transform::SetLocalPosition(Vector3 p) {
    if (SetLocalPositionQuietly(p)) Touch();
}
void Transform::SetLocalRotation(Quaternion q) {
    if (SetLocalRotationQuietly(q)) Touch();
}
void Transform::SetLocalScale(Vector3 s) {
    if (SetLocalScaleQuietly(s)) Touch();
}

const Transform::World& Transform::world() const {
    if (world_.version == version_) return world_;
    if (parent_) {
        const World& p = parent_->world();
        // With a parent at x = 1, scale 2 and no rotation, local x = 3 gives 1 + 2 * 3 = 7.
        world_.position = p.position + p.rotation * Vector3::Scale(p.scale, localPosition_);
        world_.rotation = p.rotation * localRotation();
        world_.scale = Vector3::Scale(p.scale, localScale_);
    } else {
        world_.position = localPosition_;
        world_.rotation = localRotation();
        world_.scale = localScale_;
    }
    world_.version = version_;
    return world_;
}

void Transform::ForgetWorld() {
    world_.version = 0;
    for (Transform* c : children_)
        c->ForgetWorld();
}

Vector3 Transform::position() const {
    return parent_ ? world().position : localPosition_;
}
void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
Quaternion Transform::rotation() const {
    return parent_ ? world().rotation : localRotation();
}
void Transform::SetRotation(Quaternion q) {
    SetLocalRotation(parent_ ? parent_->rotation().Inverse() * q : q);
}
Vector3 Transform::lossyScale() const {
    return parent_ ? world().scale : localScale_;
}
void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    // Both are worked out from the parent alone, so whatever follows the transform is told once.
    bool moved = SetLocalPositionQuietly(parent_ ? parent_->InverseTransformPoint(p) : p);
    // The setter stands before the || because with moved on the left, a changed position would
    // skip the rotation.
    moved = SetLocalRotationQuietly(parent_ ? parent_->rotation().Inverse() * q : q) || moved;
    if (moved) Touch();
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    Vector3 d = worldTarget - position();
    // A target within about 1e-6 units gives no direction to face, so the rotation stays as it is.
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}
void Transform::Rotate(Vector3 e, Space space) {
    Quaternion q = Quaternion::Euler(e);
    if (space == Space::Self)
        SetLocalRotation(localRotation() * q);
    else
        SetRotation(q * rotation());
}
void Transform::Rotate(Vector3 axis, float degrees, Space space) {
    if (space == Space::Self)
        SetLocalRotation(localRotation() * Quaternion::AngleAxis(degrees, axis));
    else
        SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
}
void Transform::Translate(Vector3 d, Space space) {
    // A Self delta is turned but not scaled: one unit along z moves one world unit even at scale
    // 2.
    SetPosition(position() + (space == Space::Self ? rotation() * d : d));
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    const World& w = world();
    return w.position + w.rotation * Vector3::Scale(w.scale, p);
}
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    const World& w = world();
    return Vector3::Scale(SafeInverse(w.scale), w.rotation.Inverse() * (p - w.position));
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    // IsChildOf counts the transform itself and climbs to the root, so a parent from its own
    // subtree is refused; such a loop would make Touch recurse without end. A null p makes this a
    // root.
    if (p == parent_ || p == this || (p && p->IsChildOf(this))) return;
    // The world pose is taken before the relink, while the old parent still defines it.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = p;
    if (p) p->children_.push_back(this);
    if (worldPositionStays) {
        localPosition_ = p ? p->InverseTransformPoint(wp) : wp;
        localRotation_ = (p ? p->rotation().Inverse() * wr : wr).Normalized();
        rotationDeferred_ = blendSet_ = false;
        // Matched per axis: world scale 4 under a parent of scale 2 becomes local 2.
        localScale_ = p ? Vector3::Scale(ws, SafeInverse(p->lossyScale())) : ws;
    }
    Touch();
    if (GameObject* go = gameObject()) go->RefreshActive(p ? p->gameObject()->activeInHierarchy() : true);
}

// Where siblings share a name, the first is followed and the others are not tried if the rest of
// the path fails. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject() && c->gameObject()->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform* t) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == t) return true;
    return false;
}

Transform* Transform::root() {
    Transform* r = this;
    while (r->parent_)
        r = r->parent_;
    return r;
}

}  // namespace nyx
