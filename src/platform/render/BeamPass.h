#pragma once
// The flashlight's beam and other light beams. The beam nearest to the camera is drawn as haze by
// the lit surfaces behind it (its values go to the lit programs); every other one is a soft
// additive cone seen from outside, drawn among the transparent things.
#include <memory>

#include "platform/core/Math.h"

namespace nyx {

class GlProgram;
class Mesh;
class RenderDevice;
class Scene;
class VolumetricLightBeam;
struct RenderView;

class BeamPass {
public:
    explicit BeamPass(RenderDevice& device) : device_(device) {}

    struct Shape {
        float angle = 0, length = 0;
        Color color;
    };
    /// The beam's cone as it shows now (its lamp's when it follows one); false when it shows none.
    static bool ShapeOf(const VolumetricLightBeam& b, Shape& out);
    /// The beam drawn as haze this frame: the nearest showing one to the view.
    static const VolumetricLightBeam* PickHaze(Scene& scene, const RenderView& view);
    /// How far the haze of a showing beam reaches: its cone's half angle (degrees) and length; none
    /// shows outside them.
    static void HazeReach(const VolumetricLightBeam& haze, float& halfAngle, float& length);
    /// Gives a lit program the haze beam's place, cone and glow as seen from `eye`.
    static void SetHaze(GlProgram& p, const VolumetricLightBeam& haze, Vector3 eye);

    /// Draws every showing beam but `haze` as a cone (blending on, depth writes off).
    void Draw(Scene& scene, const RenderView& view, const VolumetricLightBeam* haze);
    void Release() { cone_.reset(); }

private:
    RenderDevice& device_;
    std::shared_ptr<Mesh> cone_;
};

}  // namespace nyx
