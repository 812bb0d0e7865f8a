#include "platform/animation/CameraPathAnimator.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

namespace nyx {

namespace {

constexpr float kEndSlack = 1e-4f;  // seconds

Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return ((p1 * 2.0f) + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

}  // namespace

void CameraPathAnimator::Awake() {
    if (!points.empty()) return;
    for (size_t i = 0; i < pointPositions.size(); ++i) {
        Vector3 e = i < pointRotations.size() ? pointRotations[i] : Vector3{};
        points.push_back({pointPositions[i], Quaternion::Euler(e)});
    }
    if (pointRotations.size() > pointPositions.size())
        Log::Warning("CameraPathAnimator on '" + gameObject()->name +
                     "': " + std::to_string(pointRotations.size() - pointPositions.size()) +
                     " rotations have no position and are ignored");
}

void CameraPathAnimator::Start() {
    if (playOnStart) Play();
}

void CameraPathAnimator::SetPoint(int i, Vector3 position, Quaternion rotation) {
    if (i < 0) {
        Log::Error("CameraPathAnimator.SetPoint: negative point index " + std::to_string(i));
        return;
    }
    auto n = static_cast<size_t>(i);
    if (points.size() <= n)
        points.resize(n + 1, points.empty() ? CameraPathPoint{position, rotation} : points.back());
    points[n] = {position, rotation.Normalized()};
}

Transform* CameraPathAnimator::target() const {
    if (animationObject) return animationObject.get();
    if (GameObject* cam = SceneManager::Active().FindWithTag("MainCamera")) return cam->transform();
    return transform();
}

void CameraPathAnimator::Play(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0) {
        Log::Warning("CameraPathAnimator.Play: duration " + std::to_string(seconds) +
                     " is not a time; playing at once");
        seconds = 0;
    }
    if (points.empty()) {
        Log::Warning("CameraPathAnimator on '" + gameObject()->name + "' has no points to play");
        playing_ = false;
        return;
    }
    duration_ = seconds;
    elapsed_ = 0;
    playing_ = seconds > 0;
    Apply(seconds > 0 ? 0.0f : 1.0f);
}

void CameraPathAnimator::Stop() {
    playing_ = false;
}

float CameraPathAnimator::progress() const {
    if (duration_ <= 0) return playing_ ? 0.0f : 1.0f;
    return Mathf::Clamp01(elapsed_ / duration_);
}

CameraPathPoint CameraPathAnimator::Sample(float t) const {
    if (points.empty()) return {};
    size_t n = points.size();
    if (n == 1) return points[0];
    float u = Mathf::SmoothStep01(t);  // eases in at the first point and out at the last

    // Time on each segment in proportion to its length; equal shares when the points coincide.
    std::vector<float> len(n - 1);
    float total = 0;
    for (size_t i = 0; i + 1 < n; ++i)
        total += len[i] = Vector3::Distance(points[i].position, points[i + 1].position);
    if (total < 1e-6f) {
        total = static_cast<float>(n - 1);
        for (float& l : len)
            l = 1;
    }
    float d = u * total;
    size_t seg = 0;
    while (seg + 1 < n - 1 && d > len[seg])
        d -= len[seg++];
    float f = len[seg] > 0 ? Mathf::Clamp01(d / len[seg]) : 1.0f;
    if (u >= 1.0f) {
        seg = n - 2;
        f = 1;
    }

    const Vector3& p1 = points[seg].position;
    const Vector3& p2 = points[seg + 1].position;
    Vector3 p0 = seg > 0 ? points[seg - 1].position : p1 * 2.0f - p2;
    Vector3 p3 = seg + 2 < n ? points[seg + 2].position : p2 * 2.0f - p1;
    CameraPathPoint out;
    out.position = f >= 1.0f ? p2 : CatmullRom(p0, p1, p2, p3, f);
    out.rotation = Quaternion::Slerp(points[seg].rotation, points[seg + 1].rotation, f);
    return out;
}

void CameraPathAnimator::Apply(float t) {
    Transform* tr = target();
    if (!tr) return;
    CameraPathPoint p = Sample(t);
    tr->SetPositionAndRotation(p.position, p.rotation);
}

void CameraPathAnimator::LateUpdate() {
    // After every per-frame step, so the path wins over the look and follow code of the frame.
    if (!playing_) return;
    elapsed_ += Time::deltaTime();
    float t = elapsed_ / duration_;
    if (elapsed_ >= duration_ - kEndSlack) {  // frame times summed in floats fall a hair short
        t = 1;
        playing_ = false;
    }
    Apply(t);
}

}  // namespace nyx
