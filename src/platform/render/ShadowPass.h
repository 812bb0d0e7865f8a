#pragma once
// The shadow map of the one shadow-casting spot light (the flashlight): the depth of every shadow
// caster seen from the light, which the lit programs compare against. While the light and every
// caster stand still (the same `casters` key), the map of the last frame is used again.
#include <cstdint>
#include <functional>

#include "platform/render/GlProgram.h"

namespace nyx {

class Frustum;
class Light;

class ShadowPass {
public:
    /// Draws the depth of the casters the light sees (`viewProj` and `frustum` are the light's).
    using DrawCasters = std::function<void(const Mat4& viewProj, const Frustum& frustum)>;

    /// The light's view and projection (what the map sees).
    static Mat4 ViewProj(const Light& light);
    /// Renders the map for `light` at `size` texels a side, unless the light and the casters (their
    /// state as one number, `casters`) are as they were last time; gives the matrix from the world
    /// into it.
    Mat4 Render(const Light& light, int size, std::uint64_t casters, const DrawCasters& drawCasters);
    /// Folds `value` into a casters key.
    static std::uint64_t Mix(std::uint64_t key, std::uint64_t value) {
        return (key ^ value) * 0x100000001b3ull + (key >> 29);
    }
    /// Whether the last `Render` drew the map (false: it was still up to date).
    bool drew() const { return drew_; }
    /// Binds the map for the lit programs (texture unit 1), or nothing when there is no shadow light.
    void Bind(bool shadowLight) const;
    void Release();

private:
    void EnsureTarget(int size);
    unsigned fbo_ = 0, texture_ = 0;
    int size_ = 0;
    bool valid_ = false;  // the map holds what lastViewProj_ and lastCasters_ say
    bool drew_ = false;
    Mat4 lastViewProj_;
    std::uint64_t lastCasters_ = 0;
};

}  // namespace nyx
