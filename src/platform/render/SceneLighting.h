#pragma once
// The lights of one view and the lit programs that draw with them. Each piece of geometry is drawn
// with the lights whose reach touches it, by the program compiled for that many lights; the
// shadow-casting light always comes first, where the programs look for it.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/physics/Bounds.h"
#include "platform/render/GlProgram.h"
#include "platform/render/LightCone.h"
#include "platform/render/RenderDevice.h"

namespace nyx {

class Frustum;
class HazePass;
class Light;
class Scene;
class StaticBatches;
class VolumetricLightBeam;
struct RenderView;

class SceneLighting {
public:
    explicit SceneLighting(RenderDevice& device) : device_(device) {}

    /// Picks the nearest lights that can reach what the view sees, the shadow light among them and
    /// the beam drawn as haze. False when no lit program can draw them (the view is not drawn).
    bool Gather(Scene& scene, const RenderView& view);
    Light* shadowLight() const { return shadowLight_; }
    const VolumetricLightBeam* haze() const { return haze_; }
    /// The haze read from `map` (summed by it for this view) instead of summed by the lit
    /// programs; null: summed by them. Set after `Gather`, before `Begin`.
    void UseHazeMap(const HazePass* map) { hazeMap_ = haze_ ? map : nullptr; }

    /// Readies the lights' values for the lit programs of this view; `shadowMatrix` maps the world
    /// into the shadow map (when there is a shadow light).
    void Begin(const RenderView& view, const Mat4& shadowMatrix);
    /// The lit program for a surface (`SurfaceOf` its material) inside `where`, bound and given
    /// the lights that reach it.
    GlProgram* Use(const Bounds& where, const LitVariant& surface);
    /// Draws the view's lit surfaces by `draw`, given `seen` (what the view sees) or the part of it
    /// drawn. The first spot light and the haze light only a part of the screen around their
    /// cones: with `split`, the pixels around that part are drawn by programs without them (the
    /// same picture, cheaper).
    void DrawSplit(const RenderView& view, const Frustum& seen, bool split,
                   const std::function<void(const Frustum&)>& draw);
    /// Readies every lit program the scene's opaque surfaces can be drawn with, so that none is
    /// made while the player walks: each kind of surface with as many lights as can reach one of
    /// them, with the flashlight (its shadow and haze) and without. Each is compiled and drawn
    /// once where nothing shows, which also has the driver build its code for the state in force;
    /// so it is called inside the lit pass of the main view. Those the view has not drawn with
    /// are put away at once (made again from the driver's copy when wanted: little memory held,
    /// no compile later). Gives how many were readied.
    int WarmUp(Scene& scene, const StaticBatches& batches);
    /// Other programs ran in between: the next `Use` binds its program again.
    void Interrupt() { current_ = nullptr; }

private:
    static constexpr int kMaxLights = RenderDevice::kMaxLights;
    static constexpr long kSplitBelowTenths = 8;  // split when the cones' part is below 8/10 of the view
    void Prepare(GlProgram& p, bool shadow);

    RenderDevice& device_;
    std::vector<Light*> chosen_;  // of this view: the shadow light, the other spot lights, the rest
    int spots_ = 0;               // spot lights at the head of chosen_
    int fog_ = 0;                 // the fog mode in force (0: none)
    Light* shadowLight_ = nullptr;
    const VolumetricLightBeam* haze_ = nullptr;
    std::uint32_t leftOut_ = 0;  // lights Use leaves out now (DrawSplit, away from their cones)
    bool hazeLeftOut_ = false;
    const HazePass* hazeMap_ = nullptr;

    struct Entry {
        Light* light;
        bool everywhere;  // directional
        LightReach reach;
    };
    std::vector<Entry> lights_;
    // Per light of chosen_, as the programs take them (LitShader.cpp).
    float pos_[kMaxLights * 4] = {}, color_[kMaxLights * 4] = {}, spotDir_[kMaxLights * 4] = {},
                            spotParams_[kMaxLights * 4] = {};
    Mat4 shadowMatrix_;
    Mat4 viewProj_;
    Vector3 camPos_;
    struct Prepared {
        GlProgram* program;
        std::uint32_t mask;  // the lights it was given last
    };
    std::vector<Prepared> prepared_;  // programs given this view's shared values
    GlProgram* current_ = nullptr;
};

}  // namespace nyx
