#pragma once
// The shadow map of the one shadow-casting spot light (the flashlight): the depth of every shadow
// caster seen from the light, which the lit programs compare against.
#include <functional>

#include "platform/render/GlProgram.h"

namespace nyx {

class Frustum;
class Light;

class ShadowPass {
public:
    /// Draws the depth of the casters the light sees (`viewProj` and `frustum` are the light's).
    using DrawCasters = std::function<void(const Mat4& viewProj, const Frustum& frustum)>;

    /// Renders the map for `light` at `size` texels a side; gives the matrix from the world into it.
    Mat4 Render(const Light& light, int size, const DrawCasters& drawCasters);
    /// Binds the map for the lit programs (texture unit 1), or nothing when there is no shadow light.
    void Bind(bool shadowLight) const;
    void Release();

private:
    void EnsureTarget(int size);
    unsigned fbo_ = 0, texture_ = 0;
    int size_ = 0;
};

}  // namespace nyx
