#pragma once
// Plays a camera (or any object) along a list of points, each a world position and rotation, over
// a given number of seconds. Positions follow a smooth curve through every point (Catmull-Rom),
// rotations turn smoothly from point to point, and the whole run eases in and out, so the object
// leaves the first point and settles on the last point exactly when the time is up.
//
// The scene gives the points as two lists, `pointPositions` and `pointRotations` (Euler angles in
// degrees); code may read and write `points` directly (a death camera writes its first points just
// before playing). The animator moves its `animationObject`, the main camera when that is unset.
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
    Ref<Transform> animationObject;       // what moves; unset: the main camera
    std::vector<Vector3> pointPositions;  // scene-set, world space
    std::vector<Vector3> pointRotations;  // scene-set, Euler angles in degrees
    float pathSpeed = 10;                 // seconds of a run started with Play() and no duration
    bool playOnStart = false;

    template <class V>
    void fields(V& v) {
        v("animationObject", animationObject);
        v("pointPositions", pointPositions);
        v("pointRotations", pointRotations);
        v("pathSpeed", pathSpeed);
        v("playOnStart", playOnStart);
    }

    /// The path. Filled from the scene lists at creation; grows when a point past its end is set.
    std::vector<CameraPathPoint> points;

    /// Sets point `i`, adding points (copies of the last one) when the path is shorter.
    void SetPoint(int i, Vector3 position, Quaternion rotation);
    int pointCount() const { return static_cast<int>(points.size()); }

    /// Starts the run from the first point; it lasts `seconds` of scaled time.
    void Play(float seconds);
    void Play() { Play(pathSpeed); }
    void Stop();
    bool isPlaying() const { return playing_; }
    /// Fraction of the run done, 0..1.
    float progress() const;

    /// Pose on the path at fraction `t` of the run (0 the first point, 1 the last).
    CameraPathPoint Sample(float t) const;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    Transform* target() const;
    void Apply(float t);
    bool playing_ = false;
    float duration_ = 0;
    float elapsed_ = 0;
};

}  // namespace nyx
