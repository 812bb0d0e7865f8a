#include "lockpick/LockMath.h"

#include <algorithm>
#include <cmath>

namespace nyx {

float SweetSpotCloseness(float position, float min, float max, float feathering) {
    float c = 0;
    if (position > min - feathering && position < min)
        c = (position - (min - feathering)) / feathering;
    else if (position >= min && position <= max)
        c = 1;
    else if (position > max && position < max + feathering)
        c = (max + feathering - position) / feathering;
    return std::clamp(c, 0.0f, 1.0f);
}

float PickPositionForAngle(float y) {
    // NOTE: the halves are told apart at 180 rather than at 90, so that a lockpick at the right end
    // that reads back a hair above 90 is not taken for one at the far left.
    return y > 180 ? (y - 270) / 180 : (y + 90) / 180;
}

float PickAngleForPointer(float x, float screenWidth, float screenArea) {
    float margin = (1 - screenArea) * screenWidth * 0.5f;
    float span = screenWidth - 2 * margin;
    if (span <= 0) return -90;  // no screen to map: the lockpick rests at the left end
    return std::clamp((x - margin) * 180 / span - 90, -90.0f, 90.0f);
}

float SignedAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a > 180) a -= 360;
    if (a <= -180) a += 360;
    return a;
}

Vector3 SignedAngles(Vector3 d) {
    return {SignedAngle(d.x), SignedAngle(d.y), SignedAngle(d.z)};
}

Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float maxSpeed,
                   float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * deltaTime;
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);

    Vector3 goal = target;
    Vector3 change = current - target;
    float maxChange = maxSpeed * smoothTime;
    float length = change.magnitude();
    if (length > maxChange && length > 0) change = change * (maxChange / length);
    target = current - change;

    Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    Vector3 out = target + (change + temp) * decay;

    if (Vector3::Dot(goal - current, out - goal) > 0) {  // past the goal: stop on it
        out = goal;
        velocity = {};
    }
    return out;
}

}  // namespace nyx
