/*
 * Moves a transform along a list of points over a set time. Play stores the duration and places
 * the target on the first point; LateUpdate then adds the frame time, turns it into a fraction and
 * applies the sampled pose until the end is reached. Sample does the path work without touching
 * the playback state, so it can be called at any time.
 */
#include "platform/animation/CameraPathAnimator.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

namespace nyx {

namespace {

constexpr float kEndSlack = 1e-4f;  // seconds; frame times summed in floats fall a hair short

// Cubic through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the tangents.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return ((p1 * 2.0f) + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

}  // namespace

void CameraPathAnimator::Awake() {
    if (rotations.size() > points.size())
        Log::Warning("CameraPathAnimator on '" + gameObject()->name +
                     "': " + std::to_string(rotations.size() - points.size()) +
                     " rotations have no point and are ignored");
    if (curve != "EaseInOut" && curve != "Linear") {
        Log::Warning("CameraPathAnimator on '" + gameObject()->name + "': unknown curve \"" + curve +
                     "\" (EaseInOut or Linear); using EaseInOut");
        curve = "EaseInOut";
    }
}

CameraPathPoint CameraPathAnimator::Point(int i) const {
    auto n = static_cast<size_t>(i);
    // An index outside the path gives a default pose. A point without a rotation entry gets the
    // default Euler angles.
    if (i < 0 || n >= points.size()) return {};
    return {points[n], Quaternion::Euler(n < rotations.size() ? rotations[n] : Vector3{})};
}

void CameraPathAnimator::SetPoint(int i, Vector3 position, Quaternion rotation) {
    if (i < 0) {
        Log::Error("CameraPathAnimator.SetPoint: negative point index " + std::to_string(i));
        return;
    }
    auto n = static_cast<size_t>(i);
    Vector3 euler = rotation.Normalized().eulerAngles();
    // Evens out the two lists before growing them, so an index means the same point in both. With
    // two points, SetPoint(4, ...) makes five: 2 and 3 copy point 1, and 4 takes the new pose.
    rotations.resize(points.size());
    if (points.size() <= n) {
        points.resize(n + 1, points.empty() ? position : points.back());
        rotations.resize(n + 1, rotations.empty() ? euler : rotations.back());
    }
    points[n] = position;
    rotations[n] = euler;
}

Transform* CameraPathAnimator::Target() const {
    if (target) return target.get();
    // The lookup runs on each call, so a main camera that changes during playback is picked up.
    if (GameObject* cam = SceneManager::Active().FindWithTag("MainCamera")) return cam->transform();
    return transform();
}

void CameraPathAnimator::Play(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0) {
        Log::Warning("CameraPathAnimator.Play: " + std::to_string(seconds) +
                     " is not a duration; playing at once");
        seconds = 0;
    }
    if (points.empty()) {
        Log::Warning("CameraPathAnimator on '" + gameObject()->name + "' has no points to play");
        playing_ = false;
        return;
    }
    duration_ = seconds;
    elapsed_ = 0;
    // A zero duration jumps straight to the last point and never starts playing, which also keeps
    // LateUpdate from dividing by zero.
    playing_ = seconds > 0;
    Apply(seconds > 0 ? 0.0f : 1.0f);
}

CameraPathPoint CameraPathAnimator::Sample(float t) const {
    size_t n = points.size();
    if (n == 0) return {};
    if (n == 1) return Point(0);
    float u = curve == "Linear" ? Mathf::Clamp01(t) : Mathf::SmoothStep01(t);

    // Time on each segment in proportion to its length; equal shares when the points coincide.
    std::vector<float> len(n - 1);
    float total = 0;
    for (size_t i = 0; i + 1 < n; ++i)
        total += len[i] = Vector3::Distance(points[i], points[i + 1]);
    if (total < 1e-6f) {
        total = static_cast<float>(n - 1);
        for (float& l : len)
            l = 1;
    }
    // Walks the distance along the segments. With lengths 1 and 3 and u = 0.5, d starts at 2,
    // passes the first segment with 1 left, and f becomes 1/3 on the second.
    float d = u * total;
    size_t seg = 0;
    while (seg + 2 < n && d > len[seg])
        d -= len[seg++];
    float f = len[seg] > 0 ? Mathf::Clamp01(d / len[seg]) : 1.0f;
    // Pins the end to the last point, whatever rounding the subtractions above left behind.
    if (u >= 1.0f) {
        seg = n - 2;
        f = 1;
    }

    const Vector3& p1 = points[seg];
    const Vector3& p2 = points[seg + 1];
    // At either end the missing neighbour is made by mirroring the inner point through the end
    // point.
    Vector3 p0 = seg > 0 ? points[seg - 1] : p1 * 2.0f - p2;
    Vector3 p3 = seg + 2 < n ? points[seg + 2] : p2 * 2.0f - p1;
    CameraPathPoint a = Point(static_cast<int>(seg)), b = Point(static_cast<int>(seg + 1));
    return {f >= 1.0f ? p2 : CatmullRom(p0, p1, p2, p3, f), Quaternion::Slerp(a.rotation, b.rotation, f)};
}

void CameraPathAnimator::Apply(float t) {
    Transform* tr = Target();
    if (!tr) return;
    CameraPathPoint p = Sample(t);
    tr->SetPositionAndRotation(p.position, p.rotation);
}

void CameraPathAnimator::LateUpdate() {
    // After every per-frame step, so the path wins over the look and follow code of the frame.
    if (!playing_) return;
    elapsed_ += Time::deltaTime();
    float t = elapsed_ / duration_;
    if (elapsed_ >= duration_ - kEndSlack) {
        t = 1;
        playing_ = false;
    }
    Apply(t);
}

}  // namespace nyx
