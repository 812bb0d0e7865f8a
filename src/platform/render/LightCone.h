#pragma once
// Where on the screen a cone of light can show: a spot light's reach or a beam's glow ends at its
// cone's side and at its length, so the pixels around them are drawn by programs without it.
#include "platform/core/Math.h"
#include "platform/physics/Bounds.h"
#include "platform/render/Frustum.h"
#include "platform/render/GlProgram.h"

namespace nyx {

/// Pixels [x0, x1) x [y0, y1) of a view, counted from its lower left corner.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    long Area() const { return Empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
    /// The smallest rectangle around both.
    PixelRect Union(const PixelRect& o) const;
};

/// The pixels of a `width` x `height` perspective view in which something within `length` of
/// `apex` and within `halfAngle` degrees of `axis` can be seen, from the eye on (the glow of a
/// beam lies between the eye and the surface as well): a rectangle a pixel larger all round,
/// empty when none can.
PixelRect ConeOnScreen(const Mat4& viewProj, int width, int height, Vector3 apex, Vector3 axis,
                       float halfAngle, float length);

/// What a point or spot light can light: nothing farther than its range and, for a spot light,
/// nothing outside its outer cone (its falloff and its cone's edge give exactly nothing there).
struct LightReach {
    Vector3 position;
    float range = 0;
    Vector3 axis;                     // of a spot light, unit length
    float cosHalf = -1, sinHalf = 0;  // of a spot light's outer half angle (cosHalf -1: all round)

    static LightReach Point(Vector3 position, float range);
    /// `halfAngle` in degrees.
    static LightReach Spot(Vector3 position, float range, Vector3 axis, float halfAngle);
    /// Whether anything inside `where` can be lit (sometimes true when nothing is, never false
    /// when something is).
    bool Reaches(const Bounds& where) const;
};

/// The view's frustum narrowed to the pixels of `r`.
Frustum FrustumOfRect(const Mat4& viewProj, int width, int height, const PixelRect& r);

}  // namespace nyx
