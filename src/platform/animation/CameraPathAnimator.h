#pragma once
// Plays a camera (or any object) along a list of points, each a world position and rotation, over
// a given number of seconds. Positions follow a smooth curve through every point (Catmull-Rom),
// rotations turn smoothly from point to point, and the run eases in and out (curve "EaseInOut",
// the default) or goes at an even pace ("Linear"); either way the object arrives at the last point
// exactly when the time is up.
//
// The points are scene-set (`points`, `rotations` as Euler angles in degrees); code writes some of
// them with SetPoint just before playing (a death camera starts where the camera is). The animator
// moves its `target`, the main camera when that is unset.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace nyx {

struct CameraPathPoint {
    Vector3 position;
    Quaternion rotation;
};

class CameraPathAnimator : public Component {
    NYX_COMPONENT(CameraPathAnimator)
public:
    Ref<Transform> target;           // what moves; unset: the main camera
    std::vector<Vector3> points;     // world positions
    std::vector<Vector3> rotations;  // Euler angles in degrees, one per point (missing ones: none)
    std::string curve = "EaseInOut";

    template <class V>
    void fields(V& v) {
        v("target", target);
        v("points", points);
        v("rotations", rotations);
        v("curve", curve);
    }

    /// Sets point `i`, adding points (copies of the last one) when the path is shorter.
    void SetPoint(int i, Vector3 position, Quaternion rotation);
    int pointCount() const { return static_cast<int>(points.size()); }
    CameraPathPoint Point(int i) const;

    /// Starts the run from the first point; it lasts `seconds` of scaled time.
    void Play(float seconds);
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }

    /// Pose on the path at fraction `t` of the run (0 the first point, 1 the last).
    CameraPathPoint Sample(float t) const;

    void Awake() override;
    void LateUpdate() override;

private:
    Transform* Target() const;
    void Apply(float t);
    bool playing_ = false;
    float duration_ = 0;
    float elapsed_ = 0;
};

}  // namespace nyx
