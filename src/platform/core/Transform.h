#pragma once
// Transform: position, rotation and scale of an object, relative to its parent.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nyx {

enum class Space { World, Self };

/// Told whenever the transform it watches or an ancestor of it moves (Transform::AddWatcher).
class TransformWatcher {
public:
    virtual void TransformMoved() = 0;

protected:
    ~TransformWatcher() = default;
};

class Transform final : public Component {
    NYX_COMPONENT(Transform)
public:
    Transform() = default;
    // A copy carries the local pose only; parent and children belong to the hierarchy.
    Transform(const Transform& o)
        : Component(o),
          localPosition_(o.localPosition_),
          localRotation_(o.localRotation()),
          localScale_(o.localScale_) {}

    // Local pose.
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    Quaternion localRotation() const { return rotationDeferred_ ? WorkOutRotation() : localRotation_; }
    void SetLocalRotation(Quaternion q);
    Vector3 localEulerAngles() const { return localRotation().eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);
    /// For local poses set together (an animation's keys): each sets the value without telling
    /// anything that follows the transform, and says whether the value changed; Moved() tells
    /// them once for the transform and all below it. Nothing may read a world pose in between.
    bool SetLocalPositionQuietly(Vector3 p);
    bool SetLocalRotationQuietly(Quaternion q);
    bool SetLocalScaleQuietly(Vector3 s);
    /// The same for an animation's rotation between two keys: Quaternion::SlerpAlong(from, arc, t),
    /// worked out only when something reads the rotation (the bones of a body nothing draws
    /// seldom are). Counts as changed unless it is the very blend set last.
    bool SetLocalRotationAlongQuietly(Quaternion from, const Quaternion::Arc& arc, float t);
    void Moved() { Touch(); }

    // World pose.
    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    /// Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());
    void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
    void Translate(Vector3 delta, Space space = Space::Self);

    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return rotation().Inverse() * d; }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* p, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    const std::vector<Transform*>& children() const { return children_; }
    /// Child by name, or by a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* t) const;
    Transform* root();

    /// Raised whenever this transform or an ancestor moves; lets physics and rendering resync lazily.
    std::uint64_t version() const { return version_; }
    /// `w` is told of every move from now on, until removed; it must be removed before either goes.
    /// Copies of the transform are not watched.
    void AddWatcher(TransformWatcher* w);
    void RemoveWatcher(TransformWatcher* w);

private:
    friend class GameObject;
    friend class Scene;
    friend class AnimationClip;
    void Touch();
    /// The world pose, worked out again only after this transform or an ancestor moved.
    struct World {
        std::uint64_t version = 0;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale{1, 1, 1};
    };
    const World& world() const;
    /// For a transform taken out of the hierarchy without a move (an object being destroyed).
    void ForgetWorld();
    /// The deferred blend: works it out into localRotation_.
    const Quaternion& WorkOutRotation() const;
    mutable World world_;
    Vector3 localPosition_{};
    mutable Quaternion localRotation_{};
    // The blend SetLocalRotationAlongQuietly set last (while `blendSet_`), not yet worked out while
    // `rotationDeferred_`.
    struct Blend {
        Quaternion from;
        Quaternion::Arc arc;
        float t = 0;
    };
    Blend blend_;
    bool blendSet_ = false;
    mutable bool rotationDeferred_ = false;
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::vector<TransformWatcher*> watchers_;
    std::uint64_t version_ = 1;
    std::uint64_t applyMark_ = 0;  // the animation pass that last set a key here (AnimationClip::Apply)
};

}  // namespace nyx
