/*
 * Turns the scene's volumetric beams into two kinds of drawing: the showing beam nearest the view
 * hands its cone and glow to lit programs as uniforms, and the others become additive cones.
 * ShapeOf decides for both paths whether a beam shows and with what angle, length and colour, so
 * haze and cones agree. PickHaze's result must go to Draw, which leaves that beam out so it isn't
 * shown twice; with null, every showing beam gets a cone.
 */
#include "platform/render/BeamPass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderView.h"
#include "platform/render/VolumetricLightBeam.h"

namespace nyx {

namespace {
constexpr float kHazePerIntensity = 0.125f;  // beam glow per metre of air for intensity 1
constexpr float kHazeReach = 1.2f;           // haze is summed this far, in beam lengths
constexpr int kConeSides = 40;
}  // namespace

// The beam's own values are filled in first and a lamp on the same object then replaces them,
// geometry and colour independently. When the beam or its lamp is off, `out` may be untouched or
// hold the beam's own values, so it counts only on true.
bool BeamPass::ShapeOf(const VolumetricLightBeam& b, Shape& out) {
    if (!b.isActiveAndEnabled() || b.intensity <= 0) return false;
    out.angle = b.spotAngle;
    out.length = b.length;
    out.color = b.color;
    if (const Light* l = b.GetComponent<Light>()) {
        if (!l->enabled()) return false;  // a switched-off lamp has no beam
        if (b.geometryFromLight) {
            out.angle = l->spotAngle;
            out.length = l->range;
        }
        if (b.colorFromLight) out.color = l->color;
    }
    return out.length > 0 && out.angle > 0;
}

const VolumetricLightBeam* BeamPass::PickHaze(Scene& scene, const RenderView& view) {
    const VolumetricLightBeam* haze = nullptr;
    for (VolumetricLightBeam* b : scene.FindObjectsOfType<VolumetricLightBeam>()) {
        Shape shape;
        if (!ShapeOf(*b, shape)) continue;
        // Strict comparison: of two beams equally far away, the first found stays.
        if (!haze || Vector3::Distance(b->transform()->position(), view.position) <
                         Vector3::Distance(haze->transform()->position(), view.position))
            haze = b;
    }
    return haze;
}

void BeamPass::HazeReach(const VolumetricLightBeam& haze, float& halfAngle, float& length) {
    Shape b;
    ShapeOf(haze, b);
    // The limits keep the half angle within 0.5 to 85 degrees, where the tangent and cosines stay
    // finite.
    halfAngle = std::clamp(b.angle, 1.0f, 170.0f) * 0.5f;
    length = std::max(b.length, 0.01f);
}

void BeamPass::SetHaze(GlProgram& p, const VolumetricLightBeam& haze, Vector3 eye) {
    Shape b;
    ShapeOf(haze, b);
    const Transform* bt = haze.transform();
    Vector3 axis = bt->forward(), offset = eye - bt->position();
    float outer = 0, length = 0;
    HazeReach(haze, outer, length);
    float cosOuter = std::cos(outer * kDeg2Rad), cosInner = std::cos(outer * 0.45f * kDeg2Rad);
    // Scale and offset turn a cosine into a ramp that is 0 at the cone's edge and 1 at 0.45 of the
    // half angle. A 60 degree beam has cosines 0.866 and 0.972, so the scale is about 9.4 and the
    // offset about -8.1.
    float coneScale = 1.0f / std::max(cosInner - cosOuter, 1e-5f);
    p.Set("uBeamDir", axis);
    glUniform4f(p.Loc("uBeamEye"), offset.x, offset.y, offset.z, Vector3::Dot(offset, offset));
    glUniform4f(p.Loc("uBeamCone"), coneScale, -cosOuter * coneScale, 1.0f / length,
                1.0f / std::max(0.01f, haze.startOffset));
    glUniform2f(p.Loc("uBeamAlong"), Vector3::Dot(offset, axis) * coneScale, length * kHazeReach);
    p.Set("uBeamColor", Vector3{b.color.r, b.color.g, b.color.b} * (haze.intensity * kHazePerIntensity));
}

void BeamPass::Draw(Scene& scene, const RenderView& view, const VolumetricLightBeam* haze) {
    GlProgram& prog = device_.beam;
    bool any = false;
    for (VolumetricLightBeam* b : scene.FindObjectsOfType<VolumetricLightBeam>()) {
        Shape shape;
        if (b == haze || !ShapeOf(*b, shape)) continue;
        // State is set up at the first cone only, so a frame without cones never binds the
        // program.
        if (!any) {
            prog.Use();
            prog.SetMat4("uViewProj", view.viewProj.m);
            prog.Set("uCamPos", view.position);
            glBlendFunc(GL_ONE, GL_ONE);
            glEnable(GL_CULL_FACE);  // only the far side of the cone
            glCullFace(GL_FRONT);
            any = true;
        }
        // The unit cone is stretched to the beam: 60 degrees over a length of 10 gives a radius of
        // about 5.77.
        float radius = std::tan(std::clamp(shape.angle, 1.0f, 170.0f) * 0.5f * kDeg2Rad) * shape.length;
        Transform* t = b->transform();
        Mat4 model = Mat4::TRS(t->position(), t->rotation(), {radius, radius, shape.length});
        float nm[9];
        model.NormalMatrix(nm);
        prog.SetMat4("uModel", model.m);
        prog.SetMat3("uNormalMatrix", nm);
        prog.Set("uColor", shape.color);
        prog.Set("uIntensity", b->intensity);
        // The start offset becomes a fraction of the length, which ShapeOf guarantees is above
        // zero: 1 of 10 gives 0.1.
        prog.Set("uStart", std::clamp(b->startOffset / shape.length, 0.001f, 0.5f));
        if (!cone_) cone_ = Mesh::Cone(1, 1, kConeSides);
        GpuMesh* gm = device_.MeshFor(*cone_, false);
        glBindVertexArray(gm->vao);
        glDrawElements(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr);
        device_.CountDrawCall(gm->indexCount / 3);
    }
    glCullFace(GL_BACK);
    glBindVertexArray(0);
}

}  // namespace nyx
