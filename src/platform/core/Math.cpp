/*
 * Converts unit quaternions to Euler angles, builds them from a look direction and blends between
 * them. The formulas rely on the axes and the rotation order of Math.h, so a change there must be
 * matched here. A blend has two steps, ArcBetween for the fixed part and SlerpAlong for the
 * factor, and Slerp simply chains them.
 */
#include "platform/core/Math.h"

namespace nyx {

Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler(): q = Ry * Rx * Rz.
    Quaternion q = Normalized();
    float sinx = 2.0f * (q.w * q.x - q.y * q.z);
    // Rounding can push the sine just past 1, for which asin would give NaN.
    sinx = std::clamp(sinx, -1.0f, 1.0f);
    float ex, ey, ez;
    // Near a pitch of 90 degrees, yaw and roll turn about the same axis and cannot be told apart.
    // The limit lies at about 89.74 degrees, beyond which the pitch is reported as exactly 90.
    if (std::fabs(sinx) > 0.99999f) {
        // Gimbal lock: put all the remaining turn into y.
        ex = std::copysign(90.0f, sinx);
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * kRad2Deg;
        ez = 0;
    } else {
        ex = std::asin(sinx) * kRad2Deg;
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * kRad2Deg;
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * kRad2Deg;
    }
    auto clean = [](float a) {
        // For example, -30 becomes 330, while -0.0001 wraps to about 359.9999 and is then snapped
        // to 0.
        float r = WrapAngle360(a);
        // Snap values a hair below 360 (float noise) to 0.
        return r > 359.9995f ? 0.0f : r;
    };
    return {clean(ex), clean(ey), clean(ez)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    // A forward vector of almost no length gives no direction, so the result is no rotation.
    if (f.sqrMagnitude() < 1e-12f) return identity();
    Vector3 r = Vector3::Cross(up, f);
    if (r.sqrMagnitude() < 1e-12f) {
        // Looking straight up or down: pick any right vector.
        r = Vector3::Cross(Vector3::forward(), f);
        if (r.sqrMagnitude() < 1e-12f) r = Vector3::right();
    }
    r = r.normalized();
    Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by four times the component it takes from the square root, so the choice
    // keeps that divisor well away from zero. Looking along (0, 0, -1) gives a diagonal of -1, 1,
    // -1 and a trace of -1; the m11 branch then has s = 4 and yields y = 1, a half turn about y.
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quaternion::Arc Quaternion::ArcBetween(Quaternion a, Quaternion b) {
    Arc arc;
    float d = Dot(a, b);
    // A quaternion and its negation are the same rotation; flipping the sign picks the shorter way
    // round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    arc.to = b;
    // Leaves the angle at 0, which SlerpAlong takes as the sign for a straight blend. This avoids
    // dividing by a tiny sine, and acos of a dot product rounded above 1.
    if (d > 0.9995f) return arc;
    arc.angle = std::acos(d);
    arc.sin = std::sin(arc.angle);
    return arc;
}

Quaternion Quaternion::SlerpAlong(Quaternion a, const Arc& arc, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const Quaternion& b = arc.to;
    if (arc.angle == 0) {
        Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                     a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    float th = arc.angle, s = arc.sin;
    // For a 90 degree turn th is 45 degrees, so at t = 0.5 both weights are 0.383 / 0.707, about
    // 0.541.
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpAlong(a, ArcBetween(a, b), t);
}

}  // namespace nyx
