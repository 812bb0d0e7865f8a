#pragma once
// The lit surface program, written out for one combination of what a draw needs: how many lights
// (the spot lights first, the shadow-casting one at their head), the beam haze, the fog mode, a
// texture, dissolving and unlit materials, skinned vertices. A software rasteriser runs every side of a
// branch and cannot test depth before a shader that may discard, so each combination gets a program of its
// own with only the code it needs, the lights written out one by one.
#include <string>

namespace nyx {

struct LitVariant {
    static constexpr int kMaxLights = 8;

    int lights = 0;        // 0 .. kMaxLights
    int spots = 0;         // of them, spot lights; they come first
    bool shadow = false;   // the first light is a spot light with the shadow map
    bool beam = false;     // the flashlight's haze
    bool hazeMap = false;  // the haze read from the picture its own pass summed (HazePass), not summed here
    int fog = 0;           // 0 none, else the FogMode
    bool texture = false;
    bool cutout = false;   // the surface may be dissolving (discards)
    bool unlit = false;    // colour and emission only: no lights, no shadow
    bool skinned = false;  // the vertices follow bones

    /// The same program with what does not apply dropped (no lights when unlit, no shadow
    /// without a spot light, ...).
    LitVariant Normalized() const;
    /// The program as a small whole number (for caching programs); equal for equal programs.
    int Key() const;
};

/// What a vertex shader needs in front to follow bones when `skinned` (SKINNED, the bone inputs,
/// `SkinMatrix()`), or to know it does not (SKINNED 0).
std::string SkinningHead(bool skinned);
/// The vertex shader of `v` (without the version line).
std::string LitVertexSource(const LitVariant& v);
/// The beam haze's uniforms and `vec3 BeamHaze(vec3 dir, float dist)`: the glow of the air from the
/// eye along unit direction `dir` to `dist` (BeamPass::SetHaze gives its values).
std::string BeamHazeSource();
/// The fragment shader of `v` (without the version line).
std::string LitFragmentSource(const LitVariant& v);

}  // namespace nyx
