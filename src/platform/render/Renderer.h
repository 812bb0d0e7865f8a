#pragma once
// The renderer module: draws the active scene from its main camera into the window's OpenGL
// context (OpenGL 3.3 core or OpenGL ES 3.0, one code path), then the image effects, the
// post-processing layer, the blood overlay and the interface.
//
// A frame is a list of passes, each in its own file: the shadow map of the one shadow-casting
// spot light (ShadowPass), a depth pre-pass and the lit pass over the static geometry merged per
// material (StaticBatches) and the renderers drawn one by one (DynamicMeshes), outlines and
// particles (OverlayPass), the transparent surfaces and light beams (BeamPass), the image effects
// (PostPass), the scale-up to the window and the interface (InterfacePass). Every scene pass
// draws one camera's `RenderView`; all draw with the programs and GPU copies of `RenderDevice`.
// Cameras other than the main one (the lock close-up) are views of their own, drawn after the
// main camera's picture into their screen rectangles, in the order of their depth, with only the
// layers of their culling mask.
//
// Headless it draws nothing unless a picture is asked for (`screenshot`), for which it opens a
// hidden window (SDL's offscreen driver when there is no display).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/RenderStats.h"

namespace nyx {

class Camera;
class Frustum;
class Material;
class RenderTexture;
class Scene;
class Shader;
class UiRenderer;
struct Mat4;
struct RenderView;
enum class SurfaceDraw : int;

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
    bool ready() const;
    /// Opens a hidden window when none is open; false with the reason when no context can be had.
    bool EnsureContext(std::string& error);
    /// Draws the active scene and the interface into the window's back buffer now.
    void DrawFrame();
    /// The window's pixels (RGBA, top row first) as last drawn.
    std::vector<unsigned char> ReadPixels(int& w, int& h);
    /// Draws a frame and writes it as a PNG file.
    bool Screenshot(const std::string& path, std::string& error);

    using Stats = RenderStats;
    const Stats& stats() const { return stats_; }
    /// Frames per second, averaged over the last second or so (desktop loop).
    float fps() const { return fps_; }
    /// Frames the desktop loop has drawn, and wall-clock seconds from the first to the last.
    long framesShown() const { return framesShown_; }
    double secondsShown() const { return lastShown_ - firstShown_; }
    bool showFps = false;  // F3
    bool depthPrepass = true;
    bool roomCulling = true;  // leaves out what lies in rooms the camera cannot see (RoomCulling)
    /// The pixels the flashlight and its haze cannot reach drawn by programs without them.
    bool splitLitByCones = true;
    /// The flashlight's haze summed at fewer pixels by a pass of its own after the depth pre-pass
    /// (HazePass), where the context allows; else the lit programs sum it per pixel. Off: on the
    /// software rasteriser the depth copy and the extra pass cost more time than the per-pixel
    /// sums they save (Level1 at 1280x720: about 6 ms a frame more with 15 threads, no gain with 2).
    bool hazeApart = false;
    int shadowMapSize = 512;  // texels per side
    /// A program (lit or shared) not drawn with for this many frames is put away (a linked program
    /// holds much of the driver's memory); it is made again from the driver's copy, not compiled.
    int litProgramsKeptFrames = 120;
    /// Waits for the GPU after each part of the frame and notes its time in `stats().partMs`
    /// (benchmarks, and the desktop game with NYX_TIME_PASSES=1 in the environment; it slows the
    /// frame down).
    bool timePasses = false;

    // For image effects (Graphics::Blit) and shaders (Shader::isSupported).
    void Blit(RenderTexture& source, RenderTexture* dest, Material* material, int pass);
    bool CompileEffectPass(const Shader& shader, int pass, std::string& error);
    void CountDrawCall(int triangles = 0);
    UiRenderer* ui() const;

    /// Called by the window when its context opens or closes.
    void OnContext(bool opened);

private:
    struct Passes;
    void InitGl();
    void ReleaseGl();
    /// The scene's off-screen picture at w x h, and with `post` the post-processing's too.
    void EnsureTargets(int w, int h, bool post);
    Camera* PickCamera(Scene& scene) const;
    void DrawScene(Scene& scene, const RenderView& view);
    void DrawOpaque(const Mat4& viewProj, const Frustum& frustum, SurfaceDraw mode,
                    std::uint32_t layers = ~0u);
    void DrawOtherCameras(Scene& scene, const Camera* main, int ww, int wh);
    void Present(RenderTexture* picture, bool drawnDirect, int ww, int wh);
    std::vector<std::string> FrameCounterLines(int rw, int rh) const;
    void ReportGlError();
    /// With `timePasses`: the time since the last lap, the GPU waited for, goes to `part`.
    void Lap(FramePart part);

    Stats stats_;
    std::unique_ptr<Passes> passes_;
    std::unique_ptr<RenderTexture> sceneTarget_;
    bool headless_;
    bool warmUpLit_ = false;  // the next view drawn readies the scene's lit programs
    float fps_ = 0;
    bool screenSaverOff_ = false;
    long framesShown_ = 0;
    double firstShown_ = 0, lastShown_ = 0;  // seconds, steady clock
    double lastLap_ = 0;                     // seconds, steady clock
    bool drawingOtherCameras_ = false;       // their laps all go to FramePart::OtherCameras
};

}  // namespace nyx
