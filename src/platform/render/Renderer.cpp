#include "platform/render/Renderer.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <stb_image_write.h>  // the implementation lives in libstb

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

#include "platform/app/Display.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/GlProgram.h"
#include "platform/render/ImGuiGlBackends.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PostProcessLayer.h"
#include "platform/render/RenderShaders.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"
#include "platform/render/VolumetricLightBeam.h"
#include "platform/ui/UiRenderer.h"

namespace nyx {

namespace {
constexpr int kMaxLights = shaders::kMaxLights;
constexpr std::uint64_t kStillFrames = 120;   // a renderer that has not moved this long may be batched
constexpr size_t kRebatchAt = 8;              // ... once this many such renderers wait
constexpr std::uint64_t kUnusedFrames = 600;  // GPU copies unused this long are freed
constexpr float kOutlineReferenceHeight = 1080;

struct Vertex {
    float p[3], n[3], uv[2];
};

void SetupVertexLayout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(24));
}

/// The six planes (a, b, c, d; inside where ax + by + cz + d >= 0) of a view-projection matrix.
void FrustumPlanes(const Mat4& vp, float out[6][4]) {
    auto row = [&](int r, int c) { return vp.m[c * 4 + r]; };
    for (int i = 0; i < 6; ++i) {
        int axis = i / 2;
        float sign = (i % 2) ? -1.0f : 1.0f;
        for (int c = 0; c < 4; ++c)
            out[i][c] = row(3, c) + sign * row(axis, c);
        float len = std::sqrt(out[i][0] * out[i][0] + out[i][1] * out[i][1] + out[i][2] * out[i][2]);
        if (len > 0)
            for (float& v : out[i])
                v /= len;
    }
}

bool BoxVisible(const float planes[6][4], const Bounds& b) {
    Vector3 bmin = b.min(), bmax = b.max();
    for (int i = 0; i < 6; ++i) {
        Vector3 p{planes[i][0] >= 0 ? bmax.x : bmin.x, planes[i][1] >= 0 ? bmax.y : bmin.y,
                  planes[i][2] >= 0 ? bmax.z : bmin.z};
        if (planes[i][0] * p.x + planes[i][1] * p.y + planes[i][2] * p.z + planes[i][3] < 0) return false;
    }
    return true;
}

Bounds TransformBounds(const Bounds& b, const Mat4& m) {
    Bounds out;
    Vector3 bmin = b.min(), bmax = b.max();
    bool first = true;
    for (int i = 0; i < 8; ++i) {
        Vector3 c{(i & 1) ? bmax.x : bmin.x, (i & 2) ? bmax.y : bmin.y, (i & 4) ? bmax.z : bmin.z};
        Vector3 w = m.TransformPoint(c);
        if (first) {
            out = Bounds(w, Vector3{});
            first = false;
        } else {
            out.Encapsulate(w);
        }
    }
    return out;
}

Mat4 ModelOf(const Transform& t) {
    return Mat4::TRS(t.position(), t.rotation(), t.lossyScale());
}

const Material& DefaultMaterial() {
    static Material m;
    return m;
}

/// The material of sub-mesh `i`, or null when the renderer gives none for it.
const Material* MaterialAt(const MeshRenderer& r, int i) {
    if (r.materials.empty()) return &DefaultMaterial();
    if (i >= static_cast<int>(r.materials.size())) return nullptr;
    const Material* m = r.materials[static_cast<size_t>(i)].get();
    return m ? m : &DefaultMaterial();
}

bool Drawable(const MeshRenderer& r) {
    if (!r.isActiveAndEnabled() || !r.mesh) return false;
    const Mesh& m = *r.mesh.ptr;
    return !m.positions.empty() && !m.indices.empty();
}

bool g_listenerRegistered = false;

/// NYX_GL_DEBUG=1 reports every OpenGL error as it happens (=abort stops there, for a debugger).
void APIENTRY OnGlMessage(GLenum, GLenum type, GLuint, GLenum, GLsizei, const GLchar* msg, const void*) {
    if (type != GL_DEBUG_TYPE_ERROR) return;
    Log::Error(std::string("OpenGL: ") + msg);
    if (const char* d = std::getenv("NYX_GL_DEBUG"); d && std::string(d) == "abort") std::abort();
}
}  // namespace

// ---- GPU state ------------------------------------------------------------------------------

struct Renderer::GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0, extra = 0;
    unsigned version = 0;
    std::uint64_t used = 0;
    bool hasExtra = false;
    int indexCount = 0;
};

struct Renderer::Batch {
    std::shared_ptr<Material> materialRef;  // keeps the material alive while batched
    const Material* material = nullptr;
    GLuint vao = 0, vbo = 0, ibo = 0;
    struct Item {
        Ref<MeshRenderer> renderer;
        std::uint64_t version = 0;
        GLuint first = 0, count = 0;
        Bounds bounds;
        bool castShadows = true;
        bool moved = false;
    };
    std::vector<Item> items;
};

struct Renderer::Gl {
    bool gles = false;
    GlProgram depth, outline, color, particle, beam, copy, post, blood;
    std::unique_ptr<GlProgram> litVariants[kMaxLights + 1][2][2];  // by light count, shadow light, beam
    GlProgram* lit = nullptr;                                      // the variant of this frame
    GLuint emptyVao = 0;
    GLuint white = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    std::unique_ptr<RenderTexture> scene, tempA, tempB;
    int targetW = 0, targetH = 0;
    GLuint particleVao = 0, particleVbo = 0;
    std::shared_ptr<Mesh> cone;
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    struct Tex {
        GLuint id = 0;
        unsigned version = 0;
        std::uint64_t used = 0;
    };
    std::unordered_map<std::uint64_t, Tex> textures;
    std::map<std::pair<std::uint64_t, int>, std::unique_ptr<GlProgram>> effects;
    std::map<std::pair<std::uint64_t, int>, std::string> effectErrors;
    bool screenStencil = false;  // the window's framebuffer has a stencil buffer
    bool imguiReady = false;
    bool imguiEs = false;
    bool warnedGlError = false;
};

// ---- Module ---------------------------------------------------------------------------------

Renderer::Renderer(Engine& engine) : headless_(engine.headless()) {
    RenderSettings::Reset();
    if (!g_listenerRegistered) {
        g_listenerRegistered = true;
        Display::AddContextListener([](bool opened) {
            if (Renderer* r = Renderer::current()) r->OnContext(opened);
        });
    }
    if (Display::IsOpen()) InitGl();
}

Renderer::~Renderer() {
    ReleaseGl();
}

Renderer* Renderer::current() {
    Engine* e = Engine::Current();
    return e ? e->module<Renderer>() : nullptr;
}

void Renderer::OnContext(bool opened) {
    if (opened)
        InitGl();
    else
        ReleaseGl();
}

void Renderer::OnSceneLoaded(Scene&) {
    batchesDirty_ = true;
}
void Renderer::OnSceneUnloading(Scene&) {
    // The next scene starts with the default lighting and no blood; its content sets its own.
    RenderSettings::Reset();
    BloodOverlay::SetAmount(0);
    ReleaseBatches();
    still_.clear();
    batchesDirty_ = true;
}

namespace {
bool CompileForShader(const Shader& s, int pass, std::string& error) {
    Renderer* r = Renderer::current();
    if (!r || !r->ready()) return true;
    return r->CompileEffectPass(s, pass, error);
}
}  // namespace

void Renderer::InitGl() {
    if (gl_) return;
    auto g = std::make_unique<Gl>();
    g->gles = !epoxy_is_desktop_gl();
    struct P {
        GlProgram* prog;
        const char* vs;
        const char* fs;
        const char* name;
    } programs[] = {{&g->depth, shaders::kDepthVertex, shaders::kDepthFragment, "depth"},
                    {&g->outline, shaders::kOutlineVertex, shaders::kColorFragment, "outline"},
                    {&g->color, shaders::kDepthVertex, shaders::kColorFragment, "colour"},
                    {&g->particle, shaders::kParticleVertex, shaders::kParticleFragment, "particles"},
                    {&g->beam, shaders::kBeamVertex, shaders::kBeamFragment, "beam"},
                    {&g->copy, shaders::kFullscreenVertex, shaders::kCopyFragment, "copy"},
                    {&g->post, shaders::kFullscreenVertex, shaders::kPostFragment, "post-processing"},
                    {&g->blood, shaders::kFullscreenVertex, shaders::kBloodFragment, "blood"}};
    for (auto& p : programs) {
        std::string err;
        if (!p.prog->Build(g->gles, p.vs, p.fs, err)) {
            Log::Error(std::string("renderer: the ") + p.name + " program does not compile: " + err);
            return;
        }
    }
    if (std::getenv("NYX_GL_DEBUG") && epoxy_has_gl_extension("GL_KHR_debug")) {
        glEnable(GL_DEBUG_OUTPUT);
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glDebugMessageCallback(OnGlMessage, nullptr);
    }
    glGenVertexArrays(1, &g->emptyVao);
    glGenTextures(1, &g->white);
    glBindTexture(GL_TEXTURE_2D, g->white);
    const unsigned char px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenVertexArrays(1, &g->particleVao);
    glGenBuffers(1, &g->particleVbo);
    g->cone = Mesh::Cone(1, 1, 40);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint stencilBits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                          &stencilBits);
    g->screenStencil = stencilBits >= 8;
    gl_ = std::move(g);
    // The lit program with a shadow light shows at once whether the surfaces can be drawn here.
    if (!LitProgram(1, true, true)) {
        ReleaseGl();
        return;
    }

    ui_ = std::make_unique<UiRenderer>();
    ui_->SetTextureResolver([this](const Texture* t) -> void* {
        return reinterpret_cast<void*>(static_cast<std::intptr_t>(t ? TextureId(t) : gl_->white));
    });
    ImGuiContext* prev = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(ui_->context());
    gl_->imguiEs = gl_->gles;
    gl_->imguiReady =
        gl_->gles ? NyxImGuiGLES_Init("#version 300 es") : NyxImGuiGLCore_Init("#version 330 core");
    if (!gl_->imguiReady) Log::Error("renderer: the interface back end could not start");
    ImGui::SetCurrentContext(prev ? prev : ui_->context());
    Shader::SetCompiler(&CompileForShader);
    batchesDirty_ = true;
    const char* ver = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* ren = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Log::Info(std::string("renderer: ") + (ver ? ver : "?") + " on " + (ren ? ren : "?"));
}

GlProgram* Renderer::LitProgram(int lights, bool shadow, bool beam) {
    lights = std::clamp(lights, 0, kMaxLights);
    auto& slot = gl_->litVariants[lights][shadow ? 1 : 0][beam ? 1 : 0];
    if (!slot) {
        auto p = std::make_unique<GlProgram>();
        std::string fs = "#define NUM_LIGHTS " + std::to_string(lights) + "\n#define SHADOW_LIGHT " +
                         (shadow ? "1" : "0") + "\n#define BEAM " + (beam ? "1" : "0") + "\n" +
                         shaders::kLitFragment;
        std::string err;
        if (!p->Build(gl_->gles, shaders::kLitVertex, fs, err)) {
            Log::Error("renderer: the lit program does not compile: " + err);
            return nullptr;
        }
        slot = std::move(p);
    }
    return slot.get();
}

void Renderer::ReleaseGl() {
    if (!gl_) return;
    ReleaseBatches();
    Shader::SetCompiler(nullptr);
    if (ui_ && gl_->imguiReady) {
        ImGuiContext* prev = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(ui_->context());
        if (gl_->imguiEs)
            NyxImGuiGLES_Shutdown();
        else
            NyxImGuiGLCore_Shutdown();
        ImGui::SetCurrentContext(prev == ui_->context() ? nullptr : prev);
    }
    ui_.reset();
    Gl& g = *gl_;
    for (auto& [k, m] : g.meshes) {
        glDeleteVertexArrays(1, &m.vao);
        GLuint b[3] = {m.vbo, m.ibo, m.extra};
        glDeleteBuffers(3, b);
    }
    for (auto& [k, t] : g.textures)
        glDeleteTextures(1, &t.id);
    g.scene.reset();
    g.tempA.reset();
    g.tempB.reset();
    if (g.shadowFbo) glDeleteFramebuffers(1, &g.shadowFbo);
    if (g.shadowTex) glDeleteTextures(1, &g.shadowTex);
    glDeleteVertexArrays(1, &g.emptyVao);
    glDeleteVertexArrays(1, &g.particleVao);
    glDeleteBuffers(1, &g.particleVbo);
    glDeleteTextures(1, &g.white);
    gl_.reset();
}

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
    if (!ready()) InitGl();
    if (!ready()) {
        error = "the renderer could not be set up on this context (see the log)";
        return false;
    }
    return true;
}

void Renderer::Render() {
    if (headless_ || !ready()) return;
    if (Screen::sleepTimeout == SleepTimeout::NeverSleep && !screenSaverOff_) {
        SDL_DisableScreenSaver();
        screenSaverOff_ = true;
    }
    if (Input::GetKeyDown("f3")) showFps = !showFps;
    float dt = Time::unscaledDeltaTime();
    if (dt > 0) fps_ = fps_ <= 0 ? 1.0f / dt : fps_ + (1.0f / dt - fps_) * std::min(1.0f, dt * 2);
    DrawFrame();
}

void Renderer::CountDrawCall(int triangles) {
    ++stats_.drawCalls;
    stats_.triangles += triangles;
}

// ---- Resources ------------------------------------------------------------------------------

unsigned Renderer::TextureId(const Texture* t) {
    if (!gl_) return 0;
    if (!t || t->width <= 0 || t->height <= 0 ||
        t->pixels.size() < static_cast<size_t>(t->width) * t->height * 4)
        return gl_->white;
    auto& e = gl_->textures[t->uid()];
    e.used = frame_;
    if (e.id && e.version == t->version) return e.id;
    if (!e.id) glGenTextures(1, &e.id);
    e.version = t->version;
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->pixels.data());
    GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (t->smooth) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return e.id;
}

Renderer::GpuMesh* Renderer::MeshFor(const Mesh& m, bool outlineNormals) {
    auto& g = gl_->meshes[m.uid()];
    g.used = frame_;
    if (g.vao && g.version == m.version && (!outlineNormals || g.hasExtra)) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    std::vector<Vertex> v(m.positions.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const Vector3& p = m.positions[i];
        Vector3 n = i < m.normals.size() ? m.normals[i] : Vector3{0, 1, 0};
        Vector2 uv = i < m.uvs.size() ? m.uvs[i] : Vector2{};
        v[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}};
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(),
                 GL_STATIC_DRAW);
    SetupVertexLayout();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * 4), m.indices.data(),
                 GL_STATIC_DRAW);
    g.indexCount = static_cast<int>(m.indices.size());
    if (outlineNormals || g.hasExtra) {
        // Normals averaged over every corner at the same place, so the pushed-out hull has no gaps
        // at hard edges.
        std::map<std::tuple<long, long, long>, Vector3> sum;
        auto key = [](Vector3 p) {
            return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
        };
        for (size_t i = 0; i < m.positions.size(); ++i)
            sum[key(m.positions[i])] += i < m.normals.size() ? m.normals[i] : Vector3{};
        std::vector<float> smooth(m.positions.size() * 3);
        for (size_t i = 0; i < m.positions.size(); ++i) {
            Vector3 n = sum[key(m.positions[i])].normalized();
            smooth[i * 3] = n.x;
            smooth[i * 3 + 1] = n.y;
            smooth[i * 3 + 2] = n.z;
        }
        if (!g.extra) glGenBuffers(1, &g.extra);
        glBindBuffer(GL_ARRAY_BUFFER, g.extra);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(smooth.size() * 4), smooth.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        g.hasExtra = true;
    }
    glBindVertexArray(0);
    g.version = m.version;
    return &g;
}

void Renderer::EnsureTargets(int w, int h) {
    Gl& g = *gl_;
    if (g.scene && g.targetW == w && g.targetH == h) return;
    g.scene = std::make_unique<RenderTexture>(w, h);
    g.tempA = std::make_unique<RenderTexture>(w, h);
    g.tempB = std::make_unique<RenderTexture>(w, h);
    g.scene->Create(true);
    g.tempA->Create(false);
    g.tempB->Create(false);
    g.targetW = w;
    g.targetH = h;
}

// ---- Batching -------------------------------------------------------------------------------

void Renderer::ReleaseBatches() {
    if (gl_)
        for (auto& b : batches_) {
            glDeleteVertexArrays(1, &b->vao);
            GLuint bufs[2] = {b->vbo, b->ibo};
            glDeleteBuffers(2, bufs);
        }
    batches_.clear();
    batched_.clear();
}

bool Renderer::MeshValid(const Mesh& m) {
    auto key = std::make_pair(m.uid(), m.version);
    auto it = meshChecks_.find(key);
    if (it != meshChecks_.end()) return it->second;
    std::string err;
    bool ok = m.Validate(err);
    if (!ok) Log::Warning("renderer: " + err + "; it is not drawn");
    if (meshChecks_.size() > 4096) meshChecks_.clear();
    meshChecks_[key] = ok;
    return ok;
}

void Renderer::BuildBatches(Scene& scene) {
    ReleaseBatches();
    still_.clear();
    struct Pending {
        std::shared_ptr<Material> ref;
        const Material* mat;
        std::vector<Vertex> verts;
        std::vector<std::uint32_t> idx;
        std::vector<Batch::Item> items;
    };
    std::map<std::uint64_t, Pending> groups;
    for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
        if (!r->mesh || r->mesh->positions.empty()) continue;
        const Mesh& mesh = *r->mesh.ptr;
        if (!MeshValid(mesh)) continue;
        Mat4 model = ModelOf(*r->transform());
        float nm[9];
        model.NormalMatrix(nm);
        bool any = false;
        for (int s = 0; s < mesh.subMeshCount(); ++s) {
            const Material* mat = MaterialAt(*r, s);
            if (!mat || mat->blend != Material::Blend::Opaque || mat->shader) continue;
            any = true;
            Pending& p = groups[mat == &DefaultMaterial() ? 0 : mat->uid()];
            p.mat = mat;
            if (mat != &DefaultMaterial() && !p.ref) p.ref = r->materials[static_cast<size_t>(s)].ptr;
            Mesh::SubMesh sm = mesh.subMesh(s);
            auto base = static_cast<std::uint32_t>(p.verts.size());
            // Only the vertices this sub-mesh uses are copied.
            std::unordered_map<std::uint32_t, std::uint32_t> remap;
            Batch::Item item;
            item.renderer = r;
            item.version = r->transform()->version();
            item.first = static_cast<GLuint>(p.idx.size());
            item.castShadows = r->castShadows;
            bool first = true;
            for (std::uint32_t k = sm.indexStart; k < sm.indexStart + sm.indexCount; ++k) {
                std::uint32_t src = mesh.indices[k];
                auto [it, fresh] = remap.emplace(src, base + static_cast<std::uint32_t>(remap.size()));
                if (fresh) {
                    Vector3 w = model.TransformPoint(mesh.positions[src]);
                    Vector3 n = src < mesh.normals.size() ? mesh.normals[src] : Vector3{0, 1, 0};
                    Vector3 wn = Vector3{nm[0] * n.x + nm[3] * n.y + nm[6] * n.z,
                                         nm[1] * n.x + nm[4] * n.y + nm[7] * n.z,
                                         nm[2] * n.x + nm[5] * n.y + nm[8] * n.z}
                                     .normalized();
                    Vector2 uv = src < mesh.uvs.size() ? mesh.uvs[src] : Vector2{};
                    p.verts.push_back({{w.x, w.y, w.z}, {wn.x, wn.y, wn.z}, {uv.x, uv.y}});
                    if (first) {
                        item.bounds = Bounds(w, Vector3{});
                        first = false;
                    } else {
                        item.bounds.Encapsulate(w);
                    }
                }
                p.idx.push_back(it->second);
            }
            item.count = static_cast<GLuint>(p.idx.size()) - item.first;
            p.items.push_back(item);
        }
        if (any) batched_.insert(r);
    }
    for (auto& [k, p] : groups) {
        if (p.items.empty()) continue;
        auto b = std::make_unique<Batch>();
        b->materialRef = p.ref;
        b->material = p.mat;
        b->items = std::move(p.items);
        glGenVertexArrays(1, &b->vao);
        glGenBuffers(1, &b->vbo);
        glGenBuffers(1, &b->ibo);
        glBindVertexArray(b->vao);
        glBindBuffer(GL_ARRAY_BUFFER, b->vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.verts.size() * sizeof(Vertex)),
                     p.verts.data(), GL_STATIC_DRAW);
        SetupVertexLayout();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b->ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.idx.size() * 4), p.idx.data(),
                     GL_STATIC_DRAW);
        glBindVertexArray(0);
        batches_.push_back(std::move(b));
    }
    batchesDirty_ = false;
}

// ---- Drawing --------------------------------------------------------------------------------

void Renderer::UseMaterial(const Material* m, bool lit) {
    if (!m) m = &DefaultMaterial();
    if (m->doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    if (!lit) return;
    GlProgram& p = *gl_->lit;
    p.Set("uColor", m->color);
    p.Set("uEmission", Vector3{m->emission.r, m->emission.g, m->emission.b});
    p.Set("uUnlit", m->unlit ? 1.0f : 0.0f);
    p.Set("uSmooth", std::clamp(m->smoothness, 0.0f, 1.0f));
    p.Set("uUVScale", m->textureScale);
    p.Set("uHasTex", m->mainTexture ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureId(m->mainTexture.get()));
}

void Renderer::DrawDynamic(MeshRenderer& r, int subMesh, const Mat4& model, bool depthOnly) {
    GpuMesh* g = MeshFor(*r.mesh.ptr, false);
    Mesh::SubMesh sm = r.mesh->subMesh(subMesh);
    if (sm.indexCount == 0) return;
    GlProgram& p = depthOnly ? gl_->depth : *gl_->lit;
    p.SetMat4("uModel", model.m);
    if (!depthOnly) {
        float nm[9];
        model.NormalMatrix(nm);
        p.SetMat3("uNormalMatrix", nm);
        p.Set("uReceiveShadows", r.receiveShadows ? 1.0f : 0.0f);
    }
    glBindVertexArray(g->vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(sm.indexStart) * 4));
    CountDrawCall(static_cast<int>(sm.indexCount / 3));
}

void Renderer::DrawOpaque(const Mat4& viewProj, const float planes[6][4], bool depthOnly, bool shadowPass) {
    GlProgram& p = depthOnly ? gl_->depth : *gl_->lit;
    p.Use();
    p.SetMat4("uViewProj", viewProj.m);
    static const Mat4 identity;
    const float nmIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Merged static geometry: consecutive visible renderers are one draw call.
    for (auto& b : batches_) {
        UseMaterial(b->material, !depthOnly);
        if (shadowPass) glDisable(GL_CULL_FACE);
        p.SetMat4("uModel", identity.m);
        if (!depthOnly) {
            p.SetMat3("uNormalMatrix", nmIdentity);
            p.Set("uReceiveShadows", 1.0f);
        }
        glBindVertexArray(b->vao);
        GLuint runStart = 0, runCount = 0;
        auto flush = [&] {
            if (!runCount) return;
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(runCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<std::uintptr_t>(runStart) * 4));
            CountDrawCall(static_cast<int>(runCount / 3));
            ++stats_.batchRuns;
            runCount = 0;
        };
        for (auto& it : b->items) {
            MeshRenderer* r = it.renderer.get();
            bool show = r && !it.moved && r->isActiveAndEnabled() && r->mesh &&
                        BoxVisible(planes, it.bounds) && (!shadowPass || it.castShadows);
            if (!show) {
                flush();
                continue;
            }
            if (runCount && runStart + runCount == it.first) {
                runCount += it.count;
            } else {
                flush();
                runStart = it.first;
                runCount = it.count;
            }
        }
        flush();
    }
    // Renderers drawn one by one: moving ones and ones made after the batches.
    for (MeshRenderer* r : dynamicThisFrame_) {
        if (shadowPass && !r->castShadows) continue;
        Mat4 model = ModelOf(*r->transform());
        if (!BoxVisible(planes, TransformBounds(r->mesh->bounds(), model))) continue;
        for (int s = 0; s < r->mesh->subMeshCount(); ++s) {
            const Material* m = MaterialAt(*r, s);
            if (!m || m->blend != Material::Blend::Opaque || m->shader) continue;
            UseMaterial(m, !depthOnly);
            if (shadowPass) glDisable(GL_CULL_FACE);
            DrawDynamic(*r, s, model, depthOnly);
        }
    }
    glBindVertexArray(0);
}

void Renderer::RenderScene(Scene& scene, Camera& cam, unsigned framebuffer, int w, int h) {
    Gl& g = *gl_;
    Transform* ct = cam.transform();
    Vector3 camPos = ct->position();
    Mat4 view = Mat4::View(camPos, ct->rotation());
    Mat4 proj = Mat4::Perspective(cam.fieldOfView, static_cast<float>(w) / static_cast<float>(h),
                                  std::max(0.01f, cam.nearClipPlane),
                                  std::max(cam.nearClipPlane + 0.01f, cam.farClipPlane));
    Mat4 viewProj = proj * view;
    float planes[6][4];
    FrustumPlanes(viewProj, planes);

    // Which renderers are batched this frame and which are drawn one by one.
    if (batchesDirty_) BuildBatches(scene);
    for (auto& b : batches_)
        for (auto& it : b->items)
            if (!it.moved) {
                MeshRenderer* r = it.renderer.get();
                if (r && r->transform()->version() != it.version) {
                    it.moved = true;
                    batched_.erase(r);
                }
            }
    dynamicThisFrame_.clear();
    size_t stillWaiting = 0;
    for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
        if (batched_.count(r)) {
            if (r->isActiveAndEnabled()) ++stats_.batchedRenderers;
            continue;
        }
        auto& s = still_[r];
        std::uint64_t v = r->transform()->version();
        if (s.renderer.get() != r || s.version != v) s = {r, v, frame_};
        if (frame_ - s.since >= kStillFrames) ++stillWaiting;
        if (!Drawable(*r) || !MeshValid(*r->mesh.ptr)) continue;
        dynamicThisFrame_.push_back(r);
    }
    stats_.dynamicRenderers = static_cast<int>(dynamicThisFrame_.size());
    if (stillWaiting >= kRebatchAt) batchesDirty_ = true;  // next frame merges them

    // Lights: the nearest ones that can reach what the camera sees.
    struct L {
        Light* light;
        float score;
    };
    std::vector<L> lights;
    for (Light* l : scene.FindObjectsOfType<Light>()) {
        if (!l->enabled() || l->intensity <= 0) continue;
        Vector3 p = l->transform()->position();
        if (l->type != LightType::Directional) {
            Bounds reach = Bounds::FromMinMax(p - Vector3::one() * l->range, p + Vector3::one() * l->range);
            if (!BoxVisible(planes, reach)) continue;
        }
        float d = l->type == LightType::Directional ? -1e9f : Vector3::Distance(p, camPos) - l->range;
        lights.push_back({l, d});
    }
    std::stable_sort(lights.begin(), lights.end(), [](const L& a, const L& b) { return a.score < b.score; });
    if (lights.size() > static_cast<size_t>(kMaxLights)) lights.resize(kMaxLights);
    stats_.lights = static_cast<int>(lights.size());
    Light* shadowLight = nullptr;
    for (auto& l : lights)
        if (l.light->type == LightType::Spot && l.light->shadows != LightShadows::None) {
            shadowLight = l.light;
            break;
        }
    if (shadowLight)  // the shadow light goes first: the programs look for it there
        std::stable_partition(lights.begin(), lights.end(),
                              [&](const L& l) { return l.light == shadowLight; });
    // The beam nearest to the camera is drawn as haze inside its cone by the lit surfaces behind it.
    VolumetricLightBeam* haze = nullptr;
    for (VolumetricLightBeam* b : scene.FindObjectsOfType<VolumetricLightBeam>()) {
        BeamShape shape;
        if (!BeamOf(*b, shape)) continue;
        if (!haze || Vector3::Distance(b->transform()->position(), camPos) <
                         Vector3::Distance(haze->transform()->position(), camPos))
            haze = b;
    }
    hazeBeam_ = haze;
    g.lit = LitProgram(static_cast<int>(lights.size()), shadowLight != nullptr, haze != nullptr);
    if (!g.lit) return;

    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    // Shadow map of the flashlight.
    Mat4 shadowMatrix;
    if (shadowLight) {
        int size = std::clamp(shadowMapSize, 128, 4096);
        if (!g.shadowFbo || g.shadowSize != size) {
            if (!g.shadowTex) glGenTextures(1, &g.shadowTex);
            glBindTexture(GL_TEXTURE_2D, g.shadowTex);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                         GL_UNSIGNED_INT, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            if (!g.shadowFbo) glGenFramebuffers(1, &g.shadowFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, g.shadowTex, 0);
            GLenum none = GL_NONE;
            glDrawBuffers(1, &none);
            glReadBuffer(GL_NONE);
            g.shadowSize = size;
        }
        Transform* lt = shadowLight->transform();
        Mat4 lview = Mat4::View(lt->position(), lt->rotation());
        Mat4 lproj = Mat4::Perspective(std::clamp(shadowLight->spotAngle + 4, 5.0f, 170.0f), 1, 0.05f,
                                       std::max(0.1f, shadowLight->range));
        Mat4 lvp = lproj * lview;
        float lplanes[6][4];
        FrustumPlanes(lvp, lplanes);
        glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
        glViewport(0, 0, size, size);
        glClear(GL_DEPTH_BUFFER_BIT);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        DrawOpaque(lvp, lplanes, true, true);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        Mat4 bias;
        bias.m[0] = bias.m[5] = bias.m[10] = 0.5f;
        bias.m[12] = bias.m[13] = bias.m[14] = 0.5f;
        shadowMatrix = bias * lvp;
        stats_.shadows = true;
    }

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, w, h);
    Color bg = RenderSettings::fog ? RenderSettings::fogColor : cam.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    if (depthPrepass) {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        DrawOpaque(viewProj, planes, true, false);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_LEQUAL);
    }

    GlProgram& lit = *g.lit;
    lit.Use();
    Color amb = RenderSettings::ambientLight;
    lit.Set("uAmbient", Vector3{amb.r, amb.g, amb.b});
    lit.Set("uCamPos", camPos);
    lit.Set("uTex", 0);
    lit.Set("uShadowMap", 1);
    float posRange[kMaxLights * 4] = {}, color[kMaxLights * 4] = {}, dirCos[kMaxLights * 4] = {},
                                params[kMaxLights * 4] = {};
    for (size_t i = 0; i < lights.size(); ++i) {
        Light* l = lights[i].light;
        Vector3 p = l->transform()->position(), d = l->transform()->forward();
        posRange[i * 4 + 0] = p.x;
        posRange[i * 4 + 1] = p.y;
        posRange[i * 4 + 2] = p.z;
        posRange[i * 4 + 3] = std::max(0.01f, l->range);
        color[i * 4 + 0] = l->color.r * l->intensity;
        color[i * 4 + 1] = l->color.g * l->intensity;
        color[i * 4 + 2] = l->color.b * l->intensity;
        color[i * 4 + 3] = static_cast<float>(static_cast<int>(l->type));
        dirCos[i * 4 + 0] = d.x;
        dirCos[i * 4 + 1] = d.y;
        dirCos[i * 4 + 2] = d.z;
        float outer = std::clamp(l->spotAngle, 1.0f, 179.0f);
        float inner = std::clamp(l->innerSpotAngle, 0.0f, outer - 0.5f);
        dirCos[i * 4 + 3] = std::cos(outer * 0.5f * kDeg2Rad);
        params[i * 4 + 0] = std::cos(inner * 0.5f * kDeg2Rad);
        params[i * 4 + 1] = l == shadowLight ? 1.0f : 0.0f;
        params[i * 4 + 2] = std::clamp(l->shadowStrength, 0.0f, 1.0f);
    }
    auto n = static_cast<GLsizei>(lights.size());
    if (n > 0) {
        glUniform4fv(lit.Loc("uLightPosRange"), n, posRange);
        glUniform4fv(lit.Loc("uLightColor"), n, color);
        glUniform4fv(lit.Loc("uLightDirCos"), n, dirCos);
        glUniform4fv(lit.Loc("uLightParams"), n, params);
    }
    if (shadowLight) lit.SetMat4("uShadowMatrix", shadowMatrix.m);
    if (haze) {
        BeamShape b;
        BeamOf(*haze, b);
        Transform* bt = haze->transform();
        lit.Set("uBeamPos", bt->position());
        lit.Set("uBeamDir", bt->forward());
        float outer = std::clamp(b.angle, 1.0f, 170.0f) * 0.5f;
        glUniform4f(lit.Loc("uBeamCone"), std::cos(outer * kDeg2Rad), std::cos(outer * 0.45f * kDeg2Rad),
                    b.length, std::max(0.01f, haze->startOffset));
        lit.Set("uBeamColor", Vector3{b.color.r, b.color.g, b.color.b} * haze->intensity);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowLight ? g.shadowTex : 0);
    glActiveTexture(GL_TEXTURE0);
    float fogMode = 0;
    if (RenderSettings::fog) fogMode = static_cast<float>(static_cast<int>(RenderSettings::fogMode));
    glUniform4f(lit.Loc("uFog"), fogMode, RenderSettings::fogDensity, RenderSettings::fogStartDistance,
                RenderSettings::fogEndDistance);
    lit.Set("uFogColor",
            Vector3{RenderSettings::fogColor.r, RenderSettings::fogColor.g, RenderSettings::fogColor.b});
    DrawOpaque(viewProj, planes, false, false);

    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    DrawOutlines(scene, viewProj, w, h);

    // Transparent things, back to front enough for soft additive light.
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    lit.Use();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowLight ? g.shadowTex : 0);
    glActiveTexture(GL_TEXTURE0);
    for (MeshRenderer* r : dynamicThisFrame_)
        for (int s = 0; s < r->mesh->subMeshCount(); ++s) {
            const Material* m = MaterialAt(*r, s);
            if (!m || m->blend == Material::Blend::Opaque || m->shader) continue;
            if (m->blend == Material::Blend::Additive)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            UseMaterial(m, true);
            glDisable(GL_CULL_FACE);
            DrawDynamic(*r, s, ModelOf(*r->transform()), false);
        }
    DrawParticles(scene, cam, viewProj);
    DrawBeams(scene, cam, viewProj);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void Renderer::DrawOutlines(Scene& scene, const Mat4& viewProj, int w, int h) {
    Gl& g = *gl_;
    bool any = false;
    for (Outline* o : scene.FindObjectsOfType<Outline>()) {
        if (!o->enabled() || o->outlineColor.a <= 0 || o->outlineWidth <= 0) continue;
        std::vector<MeshRenderer*> rs;
        for (MeshRenderer* r : o->gameObject()->GetComponentsInChildren<MeshRenderer>())
            if (Drawable(*r)) rs.push_back(r);
        if (rs.empty()) continue;
        if (!any) {
            glEnable(GL_STENCIL_TEST);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            any = true;
        }
        glClear(GL_STENCIL_BUFFER_BIT);
        // The object's own silhouette is masked out ...
        glStencilFunc(GL_ALWAYS, 1, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        g.depth.Use();
        g.depth.SetMat4("uViewProj", viewProj.m);
        for (MeshRenderer* r : rs) {
            Mat4 model = ModelOf(*r->transform());
            GpuMesh* gm = MeshFor(*r->mesh.ptr, true);
            g.depth.SetMat4("uModel", model.m);
            glBindVertexArray(gm->vao);
            glDrawElements(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr);
            CountDrawCall(gm->indexCount / 3);
        }
        // ... and the hull pushed out around it is drawn where the mask is not.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        g.outline.Use();
        g.outline.SetMat4("uViewProj", viewProj.m);
        g.outline.Set("uViewport", Vector2{static_cast<float>(w), static_cast<float>(h)});
        g.outline.Set("uWidth", o->outlineWidth * static_cast<float>(h) / kOutlineReferenceHeight);
        g.outline.Set("uColor", o->outlineColor);
        if (o->outlineColor.a < 1) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        for (MeshRenderer* r : rs) {
            Mat4 model = ModelOf(*r->transform());
            float nm[9];
            model.NormalMatrix(nm);
            GpuMesh* gm = MeshFor(*r->mesh.ptr, true);
            g.outline.SetMat4("uModel", model.m);
            g.outline.SetMat3("uNormalMatrix", nm);
            glBindVertexArray(gm->vao);
            glDrawElements(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr);
            CountDrawCall(gm->indexCount / 3);
        }
        glDisable(GL_BLEND);
    }
    if (any) {
        glDisable(GL_STENCIL_TEST);
        glEnable(GL_DEPTH_TEST);
        glBindVertexArray(0);
    }
}

void Renderer::DrawParticles(Scene& scene, Camera& cam, const Mat4& viewProj) {
    Gl& g = *gl_;
    struct PV {
        float p[3], uv[2], c[4];
    };
    std::vector<PV> verts;
    std::vector<std::pair<size_t, bool>> runs;  // vertex count per system, additive
    Quaternion cr = cam.transform()->rotation();
    Vector3 right = cr * Vector3::right(), up = cr * Vector3::up();
    for (ParticleSystem* ps : scene.FindObjectsOfType<ParticleSystem>()) {
        if (!ps->enabled() || ps->particles().empty()) continue;
        size_t start = verts.size();
        Color c = ps->startColor;
        for (const auto& p : ps->particles()) {
            float t = p.age / p.life;
            float a = c.a * std::min(1.0f, t * 8.0f) * (1.0f - t);
            Vector3 rx = right * p.size, uy = up * p.size;
            Vector3 corners[4] = {p.position - rx - uy, p.position - rx + uy, p.position + rx + uy,
                                  p.position + rx - uy};
            float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            int order[6] = {0, 1, 2, 0, 2, 3};
            for (int k : order)
                verts.push_back(
                    {{corners[k].x, corners[k].y, corners[k].z}, {uvs[k][0], uvs[k][1]}, {c.r, c.g, c.b, a}});
        }
        runs.emplace_back(verts.size() - start, ps->additive);
    }
    if (verts.empty()) return;
    g.particle.Use();
    g.particle.SetMat4("uViewProj", viewProj.m);
    glBindVertexArray(g.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.particleVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(PV)), verts.data(),
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PV), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(PV), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(PV), reinterpret_cast<void*>(20));
    size_t first = 0;
    for (auto& [n, additive] : runs) {
        glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(n));
        CountDrawCall(static_cast<int>(n / 3));
        first += n;
    }
    glBindVertexArray(0);
}

bool Renderer::BeamOf(const VolumetricLightBeam& b, BeamShape& out) const {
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

void Renderer::DrawBeams(Scene& scene, Camera& cam, const Mat4& viewProj) {
    // Beams other than the one drawn as haze: soft additive cones, seen from outside.
    Gl& g = *gl_;
    bool any = false;
    for (VolumetricLightBeam* b : scene.FindObjectsOfType<VolumetricLightBeam>()) {
        BeamShape shape;
        if (b == hazeBeam_ || !BeamOf(*b, shape)) continue;
        if (!any) {
            g.beam.Use();
            g.beam.SetMat4("uViewProj", viewProj.m);
            g.beam.Set("uCamPos", cam.transform()->position());
            glBlendFunc(GL_ONE, GL_ONE);
            glEnable(GL_CULL_FACE);  // only the far side of the cone
            glCullFace(GL_FRONT);
            any = true;
        }
        float radius = std::tan(std::clamp(shape.angle, 1.0f, 170.0f) * 0.5f * kDeg2Rad) * shape.length;
        Transform* t = b->transform();
        Mat4 model = Mat4::TRS(t->position(), t->rotation(), {radius, radius, shape.length});
        float nm[9];
        model.NormalMatrix(nm);
        g.beam.SetMat4("uModel", model.m);
        g.beam.SetMat3("uNormalMatrix", nm);
        g.beam.Set("uColor", shape.color);
        g.beam.Set("uIntensity", b->intensity);
        g.beam.Set("uStart", std::clamp(b->startOffset / shape.length, 0.001f, 0.5f));
        GpuMesh* gm = MeshFor(*g.cone, false);
        glBindVertexArray(gm->vao);
        glDrawElements(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr);
        CountDrawCall(gm->indexCount / 3);
    }
    glCullFace(GL_BACK);
    glBindVertexArray(0);
}

void Renderer::Fullscreen() {
    glBindVertexArray(gl_->emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    CountDrawCall(1);
    glBindVertexArray(0);
}

bool Renderer::NeedsPostChain(Camera& cam) const {
    if (BloodOverlay::amount() > 0) return true;
    for (auto& c : cam.gameObject()->components()) {
        if (!c->enabled()) continue;
        if (c->IsImageEffect() || dynamic_cast<PostProcessLayer*>(c.get())) return true;
    }
    return false;
}

RenderTexture* Renderer::PostChain(Camera& cam, RenderTexture* src) {
    Gl& g = *gl_;
    auto other = [&](RenderTexture* s) { return s == g.tempA.get() ? g.tempB.get() : g.tempA.get(); };
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    auto pass = [&](GlProgram& p, RenderTexture* from, RenderTexture* to) {
        glBindFramebuffer(GL_FRAMEBUFFER, to->framebuffer());
        glViewport(0, 0, to->width(), to->height());
        p.Use();
        p.Set("_MainTex", 0);
        p.Set("uRes", Vector2{static_cast<float>(to->width()), static_cast<float>(to->height())});
        p.Set("uTime", Time::unscaledTime());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, from->colorTexture());
        Fullscreen();
    };
    GameObject* go = cam.gameObject();
    if (auto* pp = go->GetComponent<PostProcessLayer>(); pp && pp->enabled()) {
        RenderTexture* dst = other(src);
        g.post.Use();
        g.post.Set("uVignette", std::clamp(pp->vignette, 0.0f, 1.0f));
        g.post.Set("uGrain", std::clamp(pp->grain, 0.0f, 1.0f));
        g.post.Set("uChroma", std::clamp(pp->chromaticAberration, 0.0f, 1.0f));
        g.post.Set("uDesat", std::clamp(pp->desaturation, 0.0f, 1.0f));
        pass(g.post, src, dst);
        src = dst;
    }
    // Image effects of the camera's object, in component order. One that draws nothing into its
    // destination (it switched itself off) leaves the picture as it was.
    std::vector<Component*> effects;
    for (auto& c : go->components())
        if (c->IsImageEffect() && c->enabled()) effects.push_back(c.get());
    for (Component* c : effects) {
        if (!c->enabled()) continue;
        RenderTexture* dst = other(src);
        written_ = nullptr;
        c->OnRenderImage(*src, *dst);
        if (written_ == dst) src = dst;
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
    }
    if (float amount = BloodOverlay::amount(); amount > 0) {
        RenderTexture* dst = other(src);
        g.blood.Use();
        g.blood.Set("uAmount", amount);
        pass(g.blood, src, dst);
        src = dst;
    }
    glDepthMask(GL_TRUE);
    return src;
}

void Renderer::Blit(RenderTexture& source, RenderTexture* dest, Material* material, int pass) {
    if (!gl_) return;
    Gl& g = *gl_;
    GlProgram* prog = &g.copy;
    if (material && material->shader) {
        const Shader& s = *material->shader.ptr;
        auto key = std::make_pair(s.uid(), pass);
        auto it = g.effects.find(key);
        if (it == g.effects.end() && !g.effectErrors.count(key)) {
            std::string err;
            CompileEffectPass(s, pass, err);
            it = g.effects.find(key);
        }
        if (it != g.effects.end()) prog = it->second.get();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, dest ? dest->framebuffer() : 0);
    if (dest)
        glViewport(0, 0, dest->width(), dest->height());
    else
        glViewport(0, 0, Screen::windowWidth(), Screen::windowHeight());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    prog->Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source.colorTexture());
    prog->Set("_MainTex", 0);
    if (prog != &g.copy) {
        prog->Set("_Time", Time::time());
        glUniform4f(prog->Loc("_MainTex_TexelSize"), 1.0f / static_cast<float>(source.width()),
                    1.0f / static_cast<float>(source.height()), static_cast<float>(source.width()),
                    static_cast<float>(source.height()));
        for (auto& [n, v] : material->floats())
            prog->Set(n.c_str(), v);
        for (auto& [n, c] : material->colors())
            prog->Set(n.c_str(), c);
        prog->Set("_Color", material->color);
        int unit = 1;
        for (auto& [n, t] : material->textures()) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, TextureId(t.get()));
            prog->Set(n.c_str(), unit);
            if (++unit >= 8) break;
        }
        glActiveTexture(GL_TEXTURE0);
    }
    Fullscreen();
    written_ = dest;
}

bool Renderer::CompileEffectPass(const Shader& shader, int pass, std::string& error) {
    if (!gl_) return true;
    if (pass < 0 || pass >= shader.passCount()) {
        error = "there is no pass " + std::to_string(pass);
        return false;
    }
    auto key = std::make_pair(shader.uid(), pass);
    if (gl_->effects.count(key)) return true;
    if (auto e = gl_->effectErrors.find(key); e != gl_->effectErrors.end()) {
        error = e->second;
        return false;
    }
    std::string fs =
        std::string(
            "in vec2 vUV;\nlayout(location = 0) out vec4 fragColor;\nuniform sampler2D _MainTex;\n"
            "uniform float _Time;\nuniform vec4 _MainTex_TexelSize;\n") +
        shader.passes[static_cast<size_t>(pass)];
    auto p = std::make_unique<GlProgram>();
    if (!p->Build(gl_->gles, shaders::kFullscreenVertex, fs, error)) {
        gl_->effectErrors[key] = error;
        return false;
    }
    gl_->effects[key] = std::move(p);
    return true;
}

void Renderer::DrawUi(Scene& scene, int rw, int rh, int ww, int wh) {
    if (!ui_ || !gl_->imguiReady) return;
    std::vector<std::string> lines;
    if (showFps) {
        char buf[160];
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
    }
    ui_->BuildFrame(scene, rw, rh, Time::unscaledDeltaTime(), lines);
    ImGuiContext* prev = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(ui_->context());
    // The back end makes its program and font texture on its first frame.
    if (gl_->imguiEs)
        NyxImGuiGLES_NewFrame();
    else
        NyxImGuiGLCore_NewFrame();
    if (ui_->TakeFontsChanged()) {
        if (gl_->imguiEs) {
            NyxImGuiGLES_DestroyFontsTexture();
            NyxImGuiGLES_CreateFontsTexture();
        } else {
            NyxImGuiGLCore_DestroyFontsTexture();
            NyxImGuiGLCore_CreateFontsTexture();
        }
    }
    ImDrawData* dd = ui_->drawData();
    if (dd && dd->Valid) {
        dd->FramebufferScale = ImVec2(static_cast<float>(ww) / static_cast<float>(rw),
                                      static_cast<float>(wh) / static_cast<float>(rh));
        for (int i = 0; i < dd->CmdListsCount; ++i)
            stats_.drawCalls += dd->CmdLists[i]->CmdBuffer.Size;
        if (gl_->imguiEs)
            NyxImGuiGLES_RenderDrawData(dd);
        else
            NyxImGuiGLCore_RenderDrawData(dd);
    }
    ImGui::SetCurrentContext(prev ? prev : ui_->context());
}

void Renderer::DrawFrame() {
    if (!gl_) return;
    ++frame_;
    stats_ = {};
    Scene& scene = SceneManager::Active();
    int ww = Screen::windowWidth(), wh = Screen::windowHeight();
    int rw = std::clamp(Screen::width(), 1, ww), rh = std::clamp(Screen::height(), 1, wh);
    EnsureTargets(rw, rh);

    Camera* cam = Camera::main();
    if (!cam || !cam->isActiveAndEnabled()) {
        cam = nullptr;
        for (Camera* c : scene.FindObjectsOfType<Camera>())
            if (c->enabled()) {
                cam = c;
                break;
            }
    }
    RenderTexture* result = nullptr;
    bool direct = false;
    if (cam) {
        // Straight into the window when nothing works on the finished picture (saves a copy).
        direct = gl_->screenStencil && rw == ww && rh == wh && !NeedsPostChain(*cam);
        if (direct) {
            RenderScene(scene, *cam, 0, ww, wh);
        } else {
            RenderScene(scene, *cam, gl_->scene->framebuffer(), rw, rh);
            result = PostChain(*cam, gl_->scene.get());
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, ww, wh);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    if (!direct) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (result) {
        gl_->copy.Use();
        gl_->copy.Set("_MainTex", 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, result->colorTexture());
        Fullscreen();
    }
    DrawUi(scene, rw, rh, ww, wh);

    // GPU copies nothing has used for a while are freed.
    if (frame_ % 300 == 0) {
        for (auto it = gl_->meshes.begin(); it != gl_->meshes.end();)
            if (frame_ - it->second.used > kUnusedFrames) {
                glDeleteVertexArrays(1, &it->second.vao);
                GLuint b[3] = {it->second.vbo, it->second.ibo, it->second.extra};
                glDeleteBuffers(3, b);
                it = gl_->meshes.erase(it);
            } else {
                ++it;
            }
        for (auto it = gl_->textures.begin(); it != gl_->textures.end();)
            if (frame_ - it->second.used > kUnusedFrames) {
                glDeleteTextures(1, &it->second.id);
                it = gl_->textures.erase(it);
            } else {
                ++it;
            }
        for (auto it = still_.begin(); it != still_.end();)
            it = it->second.renderer.get() ? std::next(it) : still_.erase(it);
    }
    if (GLenum e = glGetError(); e != GL_NO_ERROR && !gl_->warnedGlError) {
        gl_->warnedGlError = true;
        Log::Warning("renderer: OpenGL reported error 0x" + [&] {
            char b[16];
            std::snprintf(b, sizeof b, "%x", e);
            return std::string(b);
        }() + " while drawing a frame (MESA_DEBUG=1 names the call)");
    }
}

std::vector<unsigned char> Renderer::ReadPixels(int& w, int& h) {
    w = Screen::windowWidth();
    h = Screen::windowHeight();
    std::vector<unsigned char> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    if (!gl_) return px;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // OpenGL gives the bottom row first; pictures start at the top.
    size_t row = static_cast<size_t>(w) * 4;
    std::vector<unsigned char> tmp(row);
    for (int y = 0; y < h / 2; ++y) {
        unsigned char* a = &px[static_cast<size_t>(y) * row];
        unsigned char* b = &px[static_cast<size_t>(h - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    for (size_t i = 3; i < px.size(); i += 4)
        px[i] = 255;
    return px;
}

bool Renderer::Screenshot(const std::string& path, std::string& error) {
    if (!EnsureContext(error)) return false;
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
const bool kRegistered = [] {
    EngineModules::Register("render", 90, [](Engine& e) { return std::make_unique<Renderer>(e); });
    return true;
}();
}  // namespace

}  // namespace nyx
