#pragma once
// The renderer module: draws the active scene from its main camera into the window's OpenGL
// context (OpenGL 3.3 core or OpenGL ES 3.0, one code path), then the image effects, the
// post-processing layer, the blood overlay and the interface.
//
// Per frame: a shadow map for one shadow-casting spot light (the flashlight), a depth pre-pass,
// the lit pass (static geometry merged into one buffer per material and drawn in as few calls as
// the enabled renderers allow; moving renderers drawn one by one), outlines, particles and light
// beams, then the picture at the render resolution is scaled up to the window.
//
// Headless it draws nothing unless a picture is asked for (`screenshot`), for which it opens a
// hidden window (SDL's offscreen driver when there is no display).
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/Mesh.h"

namespace nyx {

class Camera;
class GlProgram;
class Light;
class Material;
class MeshRenderer;
class RenderTexture;
class Scene;
class Shader;
class Texture;
class UiRenderer;
class VolumetricLightBeam;
struct Mat4;

class Renderer final : public EngineModule {
public:
    explicit Renderer(Engine& engine);
    ~Renderer() override;
    const char* name() const override { return "render"; }
    void Render() override;
    void OnSceneLoaded(Scene&) override;
    void OnSceneUnloading(Scene&) override;

    static Renderer* current();
    /// A GPU context is open and the renderer is set up on it.
    bool ready() const { return gl_ != nullptr; }
    /// Opens a hidden window when none is open; false with the reason when no context can be had.
    bool EnsureContext(std::string& error);
    /// Draws the active scene and the interface into the window's back buffer now.
    void DrawFrame();
    /// The window's pixels (RGBA, top row first) as last drawn.
    std::vector<unsigned char> ReadPixels(int& w, int& h);
    /// Draws a frame and writes it as a PNG file.
    bool Screenshot(const std::string& path, std::string& error);

    struct Stats {
        int drawCalls = 0;  // of the whole frame, the interface included
        int batchRuns = 0;  // draw calls that drew merged static geometry
        int batchedRenderers = 0;
        int dynamicRenderers = 0;
        int triangles = 0;
        int lights = 0;
        bool shadows = false;
    };
    const Stats& stats() const { return stats_; }
    /// Frames per second, averaged over the last second or so (desktop loop).
    float fps() const { return fps_; }
    bool showFps = false;  // F3
    bool depthPrepass = true;
    int shadowMapSize = 512;  // texels per side

    // For image effects (Graphics::Blit) and shaders (Shader::isSupported).
    void Blit(RenderTexture& source, RenderTexture* dest, Material* material, int pass);
    bool CompileEffectPass(const Shader& shader, int pass, std::string& error);
    void CountDrawCall(int triangles = 0);
    UiRenderer* ui() const { return ui_.get(); }

    /// Called by the window when its context opens or closes.
    void OnContext(bool opened);

private:
    struct Gl;
    struct GpuMesh;
    struct Batch;
    struct DrawLights;
    void InitGl();
    GlProgram* LitProgram(int lights, bool shadow, bool beam);
    struct BeamShape {
        float angle = 0, length = 0;
        Color color;
    };
    bool BeamOf(const VolumetricLightBeam& b, BeamShape& out) const;
    void ReleaseGl();
    void EnsureTargets(int w, int h);
    unsigned TextureId(const Texture* t);
    GpuMesh* MeshFor(const Mesh& m, bool outlineNormals);
    void BuildBatches(Scene& scene);
    /// Whether a mesh's arrays fit together (checked once per mesh version; a bad one is reported).
    bool MeshValid(const Mesh& m);
    void ReleaseBatches();
    void RenderScene(Scene& scene, Camera& cam, unsigned framebuffer, int w, int h);
    bool NeedsPostChain(Camera& cam) const;
    RenderTexture* PostChain(Camera& cam, RenderTexture* src);
    void DrawUi(Scene& scene, int rw, int rh, int ww, int wh);
    void UseMaterial(const Material* m, bool lit);
    void DrawDynamic(MeshRenderer& r, int subMesh, const Mat4& model, bool depthOnly);
    void DrawOpaque(const Mat4& viewProj, const float planes[6][4], bool depthOnly, bool shadowPass);
    void DrawOutlines(Scene& scene, const Mat4& viewProj, int w, int h);
    void DrawParticles(Scene& scene, Camera& cam, const Mat4& viewProj);
    void DrawBeams(Scene& scene, Camera& cam, const Mat4& viewProj);
    void Fullscreen();

    std::unique_ptr<Gl> gl_;
    std::unique_ptr<UiRenderer> ui_;
    std::vector<std::unique_ptr<Batch>> batches_;
    std::unordered_set<const MeshRenderer*> batched_;
    struct Still {
        Ref<MeshRenderer> renderer;
        std::uint64_t version = 0;
        std::uint64_t since = 0;
    };
    std::unordered_map<const MeshRenderer*, Still> still_;  // unbatched renderers, for re-batching
    std::vector<MeshRenderer*> dynamicThisFrame_;
    bool batchesDirty_ = true;
    bool headless_;
    Stats stats_;
    float fps_ = 0;
    std::uint64_t frame_ = 0;
    RenderTexture* written_ = nullptr;  // the last target a Blit drew into
    bool screenSaverOff_ = false;
    const VolumetricLightBeam* hazeBeam_ = nullptr;  // the beam drawn as haze this frame
    std::map<std::pair<std::uint64_t, unsigned>, bool> meshChecks_;
};

}  // namespace nyx
