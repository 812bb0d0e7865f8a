#include "platform/render/LightCone.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace nyx {

PixelRect PixelRect::Union(const PixelRect& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

namespace {
constexpr int kSides = 12;         // of the pyramid drawn around the cone
constexpr float kEyeW = 1e-3f;     // what lies closer to the eye's plane is clipped away
constexpr float kWidestHalf = 80;  // degrees: a wider cone is taken to reach everywhere

struct Clip {
    float x, y, z, w;
};
Clip Lerp(const Clip& a, const Clip& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}
}  // namespace

PixelRect ConeOnScreen(const Mat4& viewProj, int width, int height, Vector3 apex, Vector3 axis,
                       float halfAngle, float length) {
    const PixelRect all{0, 0, width, height};
    if (width <= 0 || height <= 0 || length <= 0) return {};
    if (halfAngle >= kWidestHalf || axis.sqrMagnitude() < 1e-12f) return all;
    axis = axis.normalized();
    // A pyramid around the cone: its apex, and a base polygon around the cone's end.
    Vector3 side = std::fabs(axis.y) < 0.9f ? Vector3::Cross(axis, Vector3::up()).normalized()
                                            : Vector3::Cross(axis, Vector3::right()).normalized();
    Vector3 up = Vector3::Cross(side, axis);
    const float pi = 3.14159265f;
    float radius = length * std::tan(halfAngle * kDeg2Rad) / std::cos(pi / kSides);
    Clip v[kSides + 1];
    auto toClip = [&](Vector3 p) {
        float o[4];
        viewProj.Transform4(p, o);
        return Clip{o[0], o[1], o[2], o[3]};
    };
    v[0] = toClip(apex);
    for (int i = 0; i < kSides; ++i) {
        float a = 2 * pi * static_cast<float>(i) / kSides;
        v[i + 1] = toClip(apex + axis * length + (side * std::cos(a) + up * std::sin(a)) * radius);
    }
    // The corners in front of the eye, and where the edges cross the plane just in front of it.
    std::vector<Clip> pts;
    auto edge = [&](const Clip& a, const Clip& b) {
        if ((a.w < kEyeW) != (b.w < kEyeW)) pts.push_back(Lerp(a, b, (kEyeW - a.w) / (b.w - a.w)));
    };
    for (int i = 0; i <= kSides; ++i)
        if (v[i].w >= kEyeW) pts.push_back(v[i]);
    for (int i = 1; i <= kSides; ++i) {
        edge(v[0], v[i]);
        edge(v[i], v[i % kSides + 1]);
    }
    if (pts.empty()) return {};
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (const Clip& c : pts) {
        float n[2] = {c.x / c.w, c.y / c.w};
        for (int k = 0; k < 2; ++k) {
            lo[k] = std::min(lo[k], n[k]);
            hi[k] = std::max(hi[k], n[k]);
        }
    }
    if (hi[0] < -1 || hi[1] < -1 || lo[0] > 1 || lo[1] > 1) return {};
    auto pixel = [](float ndc, int size, bool up) {
        float p = (std::clamp(ndc, -1.0f, 1.0f) + 1) * 0.5f * static_cast<float>(size);
        return std::clamp(up ? static_cast<int>(std::ceil(p)) + 1 : static_cast<int>(std::floor(p)) - 1, 0,
                          size);
    };
    PixelRect r{pixel(lo[0], width, false), pixel(lo[1], height, false), pixel(hi[0], width, true),
                pixel(hi[1], height, true)};
    return r.Empty() ? PixelRect{} : r;
}

LightReach LightReach::Point(Vector3 position, float range) {
    LightReach r;
    r.position = position;
    r.range = range;
    return r;
}

LightReach LightReach::Spot(Vector3 position, float range, Vector3 axis, float halfAngle) {
    LightReach r = Point(position, range);
    if (halfAngle >= 90 || axis.sqrMagnitude() < 1e-12f) return r;  // a cone that wide: all round
    r.axis = axis.normalized();
    r.cosHalf = std::cos(halfAngle * kDeg2Rad);
    r.sinHalf = std::sin(halfAngle * kDeg2Rad);
    return r;
}

bool LightReach::Reaches(const Bounds& where) const {
    if (where.SqrDistance(position) > range * range) return false;
    if (cosHalf <= 0) return true;
    // The bounds' sphere against the cone: the distance of its centre from the cone's side (less
    // than the true distance behind the apex, so nothing lit is ever left out).
    const Vector3 v = where.center - position;
    const float along = Vector3::Dot(v, axis);
    const float across = (v - axis * along).magnitude();
    return across * cosHalf - along * sinHalf <= where.extents.magnitude();
}

Frustum FrustumOfRect(const Mat4& viewProj, int width, int height, const PixelRect& r) {
    // Clip space scaled and moved so that the rectangle fills it.
    float x0 = 2.0f * static_cast<float>(r.x0) / static_cast<float>(width) - 1,
          x1 = 2.0f * static_cast<float>(r.x1) / static_cast<float>(width) - 1,
          y0 = 2.0f * static_cast<float>(r.y0) / static_cast<float>(height) - 1,
          y1 = 2.0f * static_cast<float>(r.y1) / static_cast<float>(height) - 1;
    float sx = 2 / std::max(x1 - x0, 1e-6f), sy = 2 / std::max(y1 - y0, 1e-6f);
    Mat4 fit;
    fit.m[0] = sx;
    fit.m[5] = sy;
    fit.m[12] = -sx * (x0 + x1) * 0.5f;
    fit.m[13] = -sy * (y0 + y1) * 0.5f;
    return Frustum(fit * viewProj);
}

}  // namespace nyx
