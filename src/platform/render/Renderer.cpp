/*
 * Draws each frame as a series of passes and ties their GPU objects to the life of the OpenGL
 * context. Render calls DrawFrame, which takes the scene's contents, draws the main camera,
 * presents its picture in the window, then draws the other cameras and the interface over it. Each
 * camera goes through DrawScene, whose steps share one depth buffer and the global GL state, so
 * their order matters. Scene loads and unloads only mark or clear what the next frame builds on. A
 * screenshot runs the same DrawFrame and reads the window back.
 */
#include "platform/render/Renderer.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>  // the implementation lives in libstb

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/app/Display.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/render/BeamPass.h"
#include "platform/render/BloodOverlay.h"
#include "platform/render/Camera.h"
#include "platform/render/DynamicMeshes.h"
#include "platform/render/Frustum.h"
#include "platform/render/HazePass.h"
#include "platform/render/InterfacePass.h"
#include "platform/render/Light.h"
#include "platform/render/OverlayPass.h"
#include "platform/render/PostPass.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/RenderView.h"
#include "platform/render/RoomCulling.h"
#include "platform/render/SceneContents.h"
#include "platform/render/SceneLighting.h"
#include "platform/render/Screen.h"
#include "platform/render/Shader.h"
#include "platform/render/ShadowPass.h"
#include "platform/render/StaticBatches.h"

namespace nyx {

namespace {
// At 60 frames a second this is one look about every five seconds.
constexpr std::uint64_t kTidyEvery = 300;  // frames between looks for GPU copies nothing uses

// One registration serves the whole process: the listener captures nothing and looks up the
// current renderer when it is called, so it also reaches a Renderer made later.
bool g_listenerRegistered = false;

// Without a ready renderer the answer is true, meaning that no error was found, not that the pass
// was compiled.
bool CompileForShader(const Shader& s, int pass, std::string& error) {
    Renderer* r = Renderer::current();
    if (!r || !r->ready()) return true;
    return r->CompileEffectPass(s, pass, error);
}
}  // namespace

/// The passes of a frame, in the order they draw, and the device they draw with.
struct Renderer::Passes {
    explicit Passes(RenderStats& stats)
        : device(stats),
          batches(device, rooms),
          dynamics(device),
          lighting(device),
          overlays(device),
          beams(device),
          haze(device),
          post(device),
          interface(device) {}
    // Declared first because the passes below are constructed with it, and members are built in
    // declaration order and destroyed in reverse. For the same reason `rooms` stands before
    // `batches`, which takes it.
    RenderDevice device;
    SceneContents contents;  // this frame's
    RoomCulling rooms;
    StaticBatches batches;
    DynamicMeshes dynamics;
    SceneLighting lighting;
    ShadowPass shadows;
    OverlayPass overlays;
    BeamPass beams;
    HazePass haze;
    PostPass post;
    InterfacePass interface;
};

// ---- Module ---------------------------------------------------------------------------------

Renderer::Renderer(Engine& engine) : passes_(std::make_unique<Passes>(stats_)), headless_(engine.headless()) {
    // Only the variable's presence counts: NYX_TIME_PASSES=0 turns the timing on as well.
    timePasses = std::getenv("NYX_TIME_PASSES") != nullptr;
    RenderSettings::Reset();
    if (!g_listenerRegistered) {
        g_listenerRegistered = true;
        Display::AddContextListener([](bool opened) {
            if (Renderer* r = Renderer::current()) r->OnContext(opened);
        });
    }
    // Picks up a context that was opened before this renderer existed.
    if (Display::IsOpen()) InitGl();
}

// Does nothing more when the context's closing has already released everything; otherwise the
// context must still be current here.
Renderer::~Renderer() {
    ReleaseGl();
}

Renderer* Renderer::current() {
    Engine* e = Engine::Current();
    return e ? e->module<Renderer>() : nullptr;
}

bool Renderer::ready() const {
    return passes_->device.ready();
}

UiRenderer* Renderer::ui() const {
    return passes_->interface.ui();
}

void Renderer::OnContext(bool opened) {
    if (opened)
        InitGl();
    else
        ReleaseGl();
}

// Nothing is built here: the flags are acted on in the next drawn frame, the warm-up at the end of
// its first opaque lit pass.
void Renderer::OnSceneLoaded(Scene&) {
    passes_->batches.MarkDirty();
    warmUpLit_ = true;
}

void Renderer::OnSceneUnloading(Scene&) {
    // The next scene starts with the default lighting and no blood; its content sets its own.
    RenderSettings::Reset();
    BloodOverlay::SetAmount(0);
    passes_->batches.Clear();
}

void Renderer::InitGl() {
    Passes& p = *passes_;
    // May be called again at no cost, which EnsureContext relies on, as opening the display can
    // already have led here through the listener. When Init fails, ready() stays false and nothing
    // below is set up.
    if (p.device.ready() || !p.device.Init()) return;
    p.interface.Init();
    Shader::SetCompiler(&CompileForShader);
    // GPU data does not outlive its context, so the batches are marked for making again on the new
    // one.
    p.batches.MarkDirty();
    warmUpLit_ = true;
    const char* ver = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* ren = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Log::Info(std::string("renderer: ") + (ver ? ver : "?") + " on " + (ren ? ren : "?"));
}

// Must run while the context is still current. The passes go first and the device last: they draw
// with its objects, and its ready state is what lets this function run once per context.
void Renderer::ReleaseGl() {
    Passes& p = *passes_;
    if (!p.device.ready()) return;
    p.batches.ReleaseGpu();
    Shader::SetCompiler(nullptr);
    p.interface.Release();
    p.post.Release();
    // The texture's destructor deletes its GL names, so it cannot wait for the renderer's own
    // destruction.
    sceneTarget_.reset();
    p.shadows.Release();
    p.overlays.Release();
    p.beams.Release();
    p.haze.Release();
    p.device.Release();
}

// Gives a ready renderer even where no window was opened before, as Screenshot needs. `error` is
// written only on failure.
bool Renderer::EnsureContext(std::string& error) {
    if (ready()) return true;
    if (!Display::IsOpen()) {
        // Without a display, SDL's offscreen driver draws through EGL into memory.
        if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (!Display::Open("Nyxmoor", Screen::windowWidth(), Screen::windowHeight(), true)) {
            error = "no window or drawing context could be opened (try SDL_VIDEODRIVER=offscreen)";
            return false;
        }
    }
    // Usually the context listener has done this while the display opened; this covers a display
    // that was open already but has no renderer set up.
    if (!ready()) InitGl();
    if (!ready()) {
        error = "the renderer could not be set up on this context (see the log)";
        return false;
    }
    return true;
}

void Renderer::Render() {
    if (headless_ || !ready()) return;
    // Asked of SDL once; the flag keeps later frames from repeating the call.
    if (Screen::sleepTimeout == SleepTimeout::NeverSleep && !screenSaverOff_) {
        SDL_DisableScreenSaver();
        screenSaverOff_ = true;
    }
    if (Input::GetKeyDown("f3")) showFps = !showFps;
    float dt = Time::unscaledDeltaTime();
    // A running average that weighs a frame by its length: at 60 fps shown, a 50 ms frame (20 fps)
    // has weight 0.1 and gives 56. Frames of half a second or more replace the value outright, and
    // a zero `dt` is skipped because it cannot be divided by.
    if (dt > 0) fps_ = fps_ <= 0 ? 1.0f / dt : fps_ + (1.0f / dt - fps_) * std::min(1.0f, dt * 2);
    DrawFrame();
    lastShown_ = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (framesShown_++ == 0) firstShown_ = lastShown_;
}

void Renderer::CountDrawCall(int triangles) {
    passes_->device.CountDrawCall(triangles);
}

void Renderer::Blit(RenderTexture& source, RenderTexture* dest, Material* material, int pass) {
    passes_->post.Blit(source, dest, material, pass);
}

bool Renderer::CompileEffectPass(const Shader& shader, int pass, std::string& error) {
    return passes_->post.CompileEffectPass(shader, pass, error);
}

// ---- The frame ------------------------------------------------------------------------------

void Renderer::Lap(FramePart part) {
    // Charges the time since the last lap to `part`. Without glFinish the clock would measure only
    // the handing over of commands, not the drawing; as that wait slows the frame, it happens only
    // when timing is on.
    if (!timePasses) return;
    glFinish();
    double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // DrawScene laps its own steps for whichever camera it draws; for the other cameras they all
    // go into this one part.
    if (drawingOtherCameras_) part = FramePart::OtherCameras;
    // Added rather than set, since a part can end more than once a frame: Collect does so in
    // DrawFrame and again in DrawScene.
    stats_.partMs[static_cast<int>(part)] += (now - lastLap_) * 1000.0;
    lastLap_ = now;
}

void Renderer::DrawFrame() {
    if (!ready()) return;
    Passes& p = *passes_;
    // Clears the counters, so it comes before anything that draws or counts.
    p.device.BeginFrame();
    if (timePasses) {
        glFinish();
        lastLap_ = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    Scene& scene = SceneManager::Active();
    int ww = Screen::windowWidth(), wh = Screen::windowHeight();
    // The picture is never larger than the window, each side being held by itself: 1920 x 600
    // asked for in a 1280 x 720 window gives 1280 x 600.
    int rw = std::clamp(Screen::width(), 1, ww), rh = std::clamp(Screen::height(), 1, wh);

    // Which renderers are drawn from merged batches this frame and which one by one.
    p.contents.Take(scene);
    // Updated before the dynamic meshes are collected, because Collect is handed the batches to
    // tell which renderers are already merged.
    p.batches.Update(scene);
    p.dynamics.Collect(p.contents.meshRenderers, p.batches);
    Lap(FramePart::Collect);

    // The main camera's view of the scene.
    RenderTexture* picture = nullptr;
    bool direct = false;
    Camera* main = PickCamera(scene);
    if (Camera* cam = main) {
        // Straight into the window when nothing works on the finished picture (saves a copy).
        // The off-screen pictures are made the first time they are needed (a frame of the
        // window's size takes several megabytes each).
        bool post = PostPass::Needed(*cam);
        // A smaller drawing size, say 1066 x 600 in a 1280 x 720 window, needs the off-screen
        // picture so that Present can scale it up.
        direct = p.device.screenStencil && rw == ww && rh == wh && !post;
        if (direct) {
            DrawScene(scene, RenderView::ForCamera(*cam, 0, ww, wh));
        } else {
            // Comes before the view is made, which takes its framebuffer from the target.
            EnsureTargets(rw, rh, post);
            DrawScene(scene, RenderView::ForCamera(*cam, sceneTarget_->framebuffer(), rw, rh));
            picture =
                post ? p.post.Apply(*cam, sceneTarget_.get(), rw == ww && rh == wh) : sceneTarget_.get();
            direct = !picture;  // the last pass drew into the window
            Lap(FramePart::Post);
        }
    }
    // With no camera, `picture` is null and `direct` false, and the window is cleared to black.
    Present(picture, direct, ww, wh);
    Lap(FramePart::Present);
    // Read by Lap, and by DrawScene to keep the haze figure that of the main view.
    drawingOtherCameras_ = true;
    DrawOtherCameras(scene, main, ww, wh);
    drawingOtherCameras_ = false;
    Lap(FramePart::OtherCameras);
    // The counter lines are made before the interface draws, so the draw calls they show leave the
    // interface's own out.
    p.interface.Draw(scene, rw, rh, ww, wh, FrameCounterLines(rw, rh));
    Lap(FramePart::Interface);

    if (p.device.frame % kTidyEvery == 0) {
        p.device.FreeUnused();
        p.batches.ForgetDestroyed();
    }
    // What the driver held for programs put away goes back to the system at the next tidy-up.
    if (p.device.PutAwayUnusedPrograms(static_cast<std::uint64_t>(std::max(1, litProgramsKeptFrames))) > 0)
        if (Engine* e = Engine::Current()) e->NoteRelease();
    // Counted after the unused programs were put away, so the figures hold for the frame's end.
    stats_.litProgramsHeld = p.device.litProgramsHeld();
    stats_.litProgramsPutAway = p.device.litProgramsPutAway();
    stats_.sharedProgramsHeld = p.device.sharedProgramsHeld();
    ReportGlError();
}

void Renderer::DrawOtherCameras(Scene& scene, const Camera* main, int ww, int wh) {
    std::vector<Camera*> others;
    for (Camera* c : passes_->contents.cameras)
        if (c != main && c->isActiveAndEnabled()) others.push_back(c);
    // Lower depths draw first, so where two rectangles overlap the higher one covers the other;
    // cameras of equal depth keep the order they were collected in.
    std::stable_sort(others.begin(), others.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* c : others) {
        float x, y, w, h;
        c->ScreenRect(x, y, w, h);
        // Adding 0.5 before the cut rounds to the nearest pixel: 0.25 of a 1366 pixel wide window
        // is 341.5 and becomes 342.
        int px = static_cast<int>(x * static_cast<float>(ww) + 0.5f);
        int py = static_cast<int>(y * static_cast<float>(wh) + 0.5f);
        int pw = static_cast<int>(w * static_cast<float>(ww) + 0.5f);
        int ph = static_cast<int>(h * static_cast<float>(wh) + 0.5f);
        // Also keeps a zero height away from the aspect division in ForCamera.
        if (pw < 1 || ph < 1) continue;
        RenderView view = RenderView::ForCamera(*c, 0, pw, ph);
        view.x = px;
        view.y = py;
        DrawScene(scene, view);
    }
}

void Renderer::DrawScene(Scene& scene, const RenderView& view) {
    Passes& p = *passes_;
    // When this gives false the view is left wholly undrawn, its background clear included.
    if (!p.lighting.Gather(scene, view)) return;
    Light* shadowLight = p.lighting.shadowLight();
    Lap(FramePart::Collect);

    // Earlier passes leave this state changed, so it is set afresh for each view. The colour and
    // depth masks matter to the clear below as well, since glClear writes only what they let
    // through.
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    Mat4 shadowMatrix;
    if (shadowLight) {
        Frustum seen(ShadowPass::ViewProj(*shadowLight));
        // The key sums up what casts a shadow: the merged batches and the dynamic meshes as seen
        // by the light. The shadow pass gets it along with the light, and drew() then tells
        // whether the map was drawn anew.
        std::uint64_t casters = ShadowPass::Mix(p.batches.CasterKey(), p.dynamics.CasterKey(seen));
        shadowMatrix = p.shadows.Render(
            *shadowLight, shadowMapSize, casters,
            [&](const Mat4& vp, const Frustum& f) { DrawOpaque(vp, f, SurfaceDraw::Shadow); });
        stats_.shadows = true;
        // Stays true once any view of the frame has drawn the map, whatever later views do.
        stats_.shadowMapDrawn = stats_.shadowMapDrawn || p.shadows.drew();
    }
    Lap(FramePart::Shadow);

    // Bound only now, because the shadow map is drawn into a target of its own.
    glBindFramebuffer(GL_FRAMEBUFFER, view.framebuffer);
    glViewport(view.x, view.y, view.width, view.height);
    // With fog on, its colour replaces the camera's background, so far surfaces fade into what
    // lies behind them.
    Color bg = RenderSettings::fog ? RenderSettings::fogColor : view.camera->backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClearStencil(0);
    // glClear ignores the viewport but keeps to the scissor; without it, a second camera in a
    // corner would wipe the main camera's picture.
    glEnable(GL_SCISSOR_TEST);  // only the view's rectangle
    glScissor(view.x, view.y, view.width, view.height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    // What the view sees: its frustum, narrowed to the rooms seen through their doorways.
    p.rooms.enabled = roomCulling;
    p.rooms.See(view);
    Frustum seen = view.frustum;
    // `seen` only points at the rooms, which are worked out again for each view, so it must not be
    // kept beyond this one.
    seen.rooms = &p.rooms;
    if (depthPrepass) {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        DrawOpaque(view.viewProj, seen, SurfaceDraw::Depth, view.layers);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The depth is final now. The lit pass draws the same surfaces at the same depth, which
        // GL_LESS would reject, so equal depths must pass until the test is put back below.
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_LEQUAL);
    }
    Lap(FramePart::Depth);

    p.batches.depthLaid = depthPrepass;
    // The haze summed at fewer pixels from the pre-pass's depth, for the lit programs to read.
    const VolumetricLightBeam* haze = p.lighting.haze();
    // The summing needs the depth just laid, so it is off without the pre-pass; the tests run left
    // to right, and Sum is called only when the others hold.
    const bool hazeMap = hazeApart && depthPrepass && haze && p.haze.Sum(view, *haze);
    p.lighting.UseHazeMap(hazeMap ? &p.haze : nullptr);
    if (!drawingOtherCameras_) stats_.hazeSummedApart = hazeMap;
    p.lighting.Begin(view, shadowMatrix);
    p.shadows.Bind(shadowLight != nullptr);
    p.lighting.DrawSplit(view, seen, splitLitByCones, [&](const Frustum& part) {
        DrawOpaque(view.viewProj, part, SurfaceDraw::Lit, view.layers);
    });
    // Reading the flag clears it, so only the first view drawn after a load or a new context does
    // the warm-up.
    if (std::exchange(warmUpLit_, false)) p.lighting.WarmUp(scene, p.batches);  // a level's first frame

    // Undoes the pre-pass settings, whether or not there was one, before the outlines draw.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    p.overlays.DrawOutlines(p.contents.outlines, view);
    Lap(FramePart::Lit);

    // Transparent things, back to front enough for soft additive light.
    glEnable(GL_BLEND);
    // Blended surfaces are still hidden by opaque ones in front, but write no depth, so they
    // cannot cut each other out.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // The outlines came between the two lit stretches, so the lighting is told of the break and
    // the shadow map is bound again.
    p.lighting.Interrupt();
    p.shadows.Bind(shadowLight != nullptr);
    // Blended surfaces take the lit programs too: away from the cones, those without the flashlight
    // (the parts counted are the opaque surfaces').
    const int litParts = stats_.litParts;
    p.lighting.DrawSplit(view, seen, splitLitByCones, [&](const Frustum& part) {
        p.dynamics.DrawTransparent(part, p.lighting, view.layers);
    });
    stats_.litParts = litParts;
    p.overlays.DrawParticles(p.contents.particleSystems, view);
    p.beams.Draw(scene, view, p.lighting.haze());
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    Lap(FramePart::Transparent);
}

// Serves the shadow map, the pre-pass and the lit pass alike; the caller sets the target, the
// masks and the depth test. For the lit mode, DrawScene has called the lighting's Begin
// beforehand.
void Renderer::DrawOpaque(const Mat4& viewProj, const Frustum& frustum, SurfaceDraw mode,
                          std::uint32_t layers) {
    Passes& p = *passes_;
    if (mode != SurfaceDraw::Lit) {
        // A uniform belongs to its program, so both depth programs get the matrix, each while in
        // use. The unskinned one comes last and is the one left current.
        p.device.depthSkinned.Use();
        p.device.depthSkinned.SetMat4("uViewProj", viewProj.m);
        p.device.depth.Use();
        p.device.depth.SetMat4("uViewProj", viewProj.m);
    }
    p.batches.Draw(frustum, mode, p.lighting, layers);
    p.dynamics.DrawOpaque(frustum, mode, p.lighting, layers);
    glBindVertexArray(0);
}

// Camera::main() wins when it is active; otherwise the first enabled camera found stands in. Null
// is a valid answer, and DrawFrame handles it.
Camera* Renderer::PickCamera(Scene& scene) const {
    Camera* cam = Camera::main();
    if (cam && cam->isActiveAndEnabled()) return cam;
    for (Camera* c : scene.FindObjectsOfType<Camera>())
        if (c->enabled()) return c;
    return nullptr;
}

void Renderer::EnsureTargets(int w, int h, bool post) {
    if (post) passes_->post.EnsureTargets(w, h);
    // Remade only when the size changes, so a steady window allocates nothing here from frame to
    // frame.
    if (sceneTarget_ && sceneTarget_->width() == w && sceneTarget_->height() == h) return;
    sceneTarget_ = std::make_unique<RenderTexture>(w, h);
    sceneTarget_->Create(true);
}

void Renderer::Present(RenderTexture* picture, bool drawnDirect, int ww, int wh) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, ww, wh);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    // Returns only after the state above is set, since the other cameras and the interface draw
    // next in either case.
    if (drawnDirect) return;
    if (!picture) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    // The picture covers the whole window: copied (and scaled up) by the driver's blit, nothing to
    // clear first. The interface and the other cameras draw no depth of their own into the window.
    // (Measured on the software driver, the filtered blit costs as much as one draw sampling the
    // picture into the window, 5-9 ms at 1066x600 -> 1280x720 with two threads.)
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture->framebuffer());
    // Only colour is copied. At equal size each pixel maps to one pixel and GL_NEAREST copies it
    // exactly; otherwise GL_LINEAR smooths the scaling.
    glBlitFramebuffer(0, 0, picture->width(), picture->height(), 0, 0, ww, wh, GL_COLOR_BUFFER_BIT,
                      picture->width() == ww && picture->height() == wh ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<std::string> Renderer::FrameCounterLines(int rw, int rh) const {
    std::vector<std::string> lines;
    if (!showFps) return lines;
    char buf[160];
    // At 60 fps this reads "60.0 fps  16.67 ms"; before the first measured frame the time shows as
    // 0 rather than dividing by zero.
    std::snprintf(buf, sizeof buf, "%.1f fps  %.2f ms", static_cast<double>(fps_),
                  fps_ > 0 ? 1000.0 / static_cast<double>(fps_) : 0.0);
    lines.emplace_back(buf);
    std::snprintf(buf, sizeof buf, "draw calls %d  batched runs %d", stats_.drawCalls, stats_.batchRuns);
    lines.emplace_back(buf);
    std::snprintf(buf, sizeof buf, "renderers %d merged, %d single", stats_.batchedRenderers,
                  stats_.dynamicRenderers);
    lines.emplace_back(buf);
    std::snprintf(buf, sizeof buf, "triangles %d  lights %d%s  %dx%d", stats_.triangles, stats_.lights,
                  stats_.shadows ? " +shadow" : "", rw, rh);
    lines.emplace_back(buf);
    return lines;
}

void Renderer::ReportGlError() {
    RenderDevice& d = passes_->device;
    // Asked before the flag is looked at, so a recorded error is taken off GL's state in later
    // frames too, though only the first is logged.
    GLenum e = glGetError();
    if (e == GL_NO_ERROR || d.warnedGlError) return;
    d.warnedGlError = true;
    char code[16];
    std::snprintf(code, sizeof code, "%x", e);
    Log::Warning(std::string("renderer: OpenGL reported error 0x") + code +
                 " while drawing a frame (MESA_DEBUG=1 names the call)");
}

// ---- Pictures -------------------------------------------------------------------------------

std::vector<unsigned char> Renderer::ReadPixels(int& w, int& h) {
    // The size is given even when the renderer is not ready; the pixels are then all zero.
    w = Screen::windowWidth();
    h = Screen::windowHeight();
    std::vector<unsigned char> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    if (!ready()) return px;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // OpenGL gives the bottom row first; pictures start at the top.
    size_t row = static_cast<size_t>(w) * 4;
    std::vector<unsigned char> tmp(row);
    // Swaps rows from both ends towards the middle: with 5 rows, 0 trades with 4 and 1 with 3, and
    // row 2 stays put.
    for (int y = 0; y < h / 2; ++y) {
        unsigned char* a = &px[static_cast<size_t>(y) * row];
        unsigned char* b = &px[static_cast<size_t>(h - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    // Makes the picture opaque: bytes 3, 7, 11 and so on are the alpha values, and what blending
    // left there would show in a saved file.
    for (size_t i = 3; i < px.size(); i += 4)
        px[i] = 255;
    return px;
}

bool Renderer::Screenshot(const std::string& path, std::string& error) {
    if (!EnsureContext(error)) return false;
    // Drawn directly rather than through Render, so it also works headless and does not count as a
    // shown frame. The pixels are read straight afterwards, before the window's buffers can be
    // swapped.
    DrawFrame();
    int w = 0, h = 0;
    auto px = ReadPixels(w, h);
    if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

namespace {
// The constant exists so that its initialiser runs at program start and registers the factory; the
// engine is handed to the Renderer when the module is made.
const bool kRegistered = [] {
    EngineModules::Register("render", 90, [](Engine& e) { return std::make_unique<Renderer>(e); });
    return true;
}();
}  // namespace

}  // namespace nyx
