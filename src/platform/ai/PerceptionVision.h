#pragma once
// PerceptionVision: the vision side of a perception agent. It sees a VisionTarget that is visible,
// within `visionRange` and half of `visionAngle` of the facing, inside the height band around the
// eye, with a clear line of sight. Nothing outside the cone is seen, however close: a target
// closer than `nearRange` is only noticed at once instead of after the agent's reaction time.
#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace nyx {

class PerceptionAgent;
class VisionTarget;

class PerceptionVision final : public Component {
    NYX_COMPONENT(PerceptionVision)
public:
    float visionAngle = 145.0f;  // whole cone angle, degrees
    float visionRange = 15.0f;   // units
    float nearRange = 3.0f;      // a target seen this close is noticed at once, units
    float heightAbove = 0.5f;    // the target may be this far above the eye, units
    float heightBelow = 2.5f;    // and this far below it, units
    float eyeHeight = 1.8f;      // the eye above the object's position, units
    float waitTimer = 0.0f;      // seconds; while above 0 the vision does not look (it counts down)
    std::uint32_t sightMask = Layers::kDefaultRaycastMask;  // what blocks the line of sight
    Ref<VisionTarget> seenTarget;

    PerceptionVision() = default;
    PerceptionVision(const PerceptionVision& o)
        : Component(o),
          visionAngle(o.visionAngle),
          visionRange(o.visionRange),
          nearRange(o.nearRange),
          heightAbove(o.heightAbove),
          heightBelow(o.heightBelow),
          eyeHeight(o.eyeHeight),
          waitTimer(o.waitTimer),
          sightMask(o.sightMask),
          seenTarget(o.seenTarget) {}

    template <class V>
    void fields(V& v) {
        v("visionAngle", visionAngle);
        v("visionRange", visionRange);
        v("nearRange", nearRange);
        v("heightAbove", heightAbove);
        v("heightBelow", heightBelow);
        v("eyeHeight", eyeHeight);
        v("waitTimer", waitTimer);
        v("seenTarget", seenTarget);
    }

    void SetVisionEnabled(bool on) { SetEnabled(on); }
    bool visionEnabled() const { return enabled(); }

    /// The agent side on the same object.
    PerceptionAgent* agent() const;
    /// Alerts this vision's agent toward `position` (ignored while it chases).
    void AlertToPosition(Vector3 position);

    Vector3 eyePosition() const;
    /// True when the sight rules let this vision see `target` now (visibility, range, cone, height
    /// band, line of sight); ignores the wait timer and the switches. `anyAngle` drops the cone
    /// (a chasing agent keeps its eyes on its target).
    bool CanSee(const VisionTarget& target, bool anyAngle = false) const;
    /// The nearest target seen now, or null; nothing while switched off or waiting.
    VisionTarget* Look() const;

    void Update() override;
};

}  // namespace nyx
