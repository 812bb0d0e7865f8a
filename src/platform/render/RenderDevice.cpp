/*
 * Owns the OpenGL side of the renderer: shared programs, lit programs by variant, and GPU copies
 * of meshes and textures made when first asked for. Init must succeed before anything is drawn,
 * and the context has to be current for all GL work here, Release included. BeginFrame advances
 * `frame`, the clock that stamps every use; FreeUnused and PutAwayUnusedPrograms compare those
 * stamps with it to decide what to drop. Whatever they drop is made again by the next request.
 */
#include "platform/render/RenderDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace nyx {

namespace {
constexpr std::uint64_t kUnusedFrames = 600;  // GPU copies unused this long are freed

/// NYX_GL_DEBUG=1 reports every OpenGL error as it happens (=abort stops there, for a debugger).
void APIENTRY OnGlMessage(GLenum, GLenum type, GLuint, GLenum, GLsizei, const GLchar* msg, const void*) {
    if (type != GL_DEBUG_TYPE_ERROR) return;
    Log::Error(std::string("OpenGL: ") + msg);
    if (const char* d = std::getenv("NYX_GL_DEBUG"); d && std::string(d) == "abort") std::abort();
}

void DeleteMesh(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    // Buffers that were never made are 0, which glDeleteBuffers ignores.
    GLuint b[4] = {m.vbo, m.ibo, m.extra, m.skin};
    glDeleteBuffers(4, b);
}
}  // namespace

// Describes eight packed floats: position at byte 0, normal at 12, texture coordinates at 24. The
// vertex array and its vertex buffer must be bound first, since each pointer call records the
// buffer bound at that moment. Any change to Vertex has to be matched here.
void SetupVertexLayout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(24));
}

RenderDevice::~RenderDevice() {
    Release();
}

// Calling it again once ready does nothing. On failure it gives back what it made and returns
// false, so it can be tried again.
bool RenderDevice::Init() {
    if (ready_) return true;
    gles = !epoxy_is_desktop_gl();
    // Still and skinned meshes use the same depth source and differ in the head put before it.
    const std::string still = SkinningHead(false) + shaders::kDepthVertex,
                      skinned = SkinningHead(true) + shaders::kDepthVertex;
    const std::string picture = std::string(shaders::kPictureHead) + shaders::kBloodFunctions,
                      postAlone = "#define BLOOD 0\n" + picture + shaders::kPostMain,
                      postBloody = "#define BLOOD 1\n" + picture + shaders::kPostMain,
                      bloodAlone = picture + shaders::kBloodMain;
    struct P {
        GlProgram* prog;
        std::string vs;
        std::string fs;
        const char* name;
    } programs[] = {{&depth, still, shaders::kDepthFragment, "depth"},
                    {&depthSkinned, skinned, shaders::kDepthFragment, "skinned depth"},
                    {&outline, shaders::kOutlineVertex, shaders::kColorFragment, "outline"},
                    {&color, still, shaders::kColorFragment, "colour"},
                    {&particle, shaders::kParticleVertex, shaders::kParticleFragment, "particles"},
                    {&beam, shaders::kBeamVertex, shaders::kBeamFragment, "beam"},
                    {&copy, shaders::kFullscreenVertex, shaders::kCopyFragment, "copy"},
                    {&post, shaders::kFullscreenVertex, postAlone, "post-processing"},
                    {&postBlood, shaders::kFullscreenVertex, postBloody, "post-processing with blood"},
                    {&blood, shaders::kFullscreenVertex, bloodAlone, "blood"}};
    // Programs are put away only if the driver can hand out linked copies; setting
    // NYX_KEEP_LIT_PROGRAMS keeps them all in place.
    storeLinked_ = GlProgram::CanStoreLinked() && !std::getenv("NYX_KEEP_LIT_PROGRAMS");
    for (auto& p : programs) {
        std::string err;
        if (!p.prog->Build(gles, p.vs, p.fs, err)) {
            Log::Error(std::string("renderer: the ") + p.name + " program does not compile: " + err);
            // Release() would return at once here because `ready_` is still false, so the programs
            // are let go by hand.
            for (auto& q : programs)
                q.prog->Release();
            return false;
        }
        // Each waits as the driver's copy until it is first drawn with (see PutAwayUnusedPrograms).
        if (storeLinked_ && p.prog->KeepLinkedCopy(gles, p.vs, p.fs)) p.prog->PutAway();
    }
    sharedUsed_.fill(0);
    if (std::getenv("NYX_GL_DEBUG") && epoxy_has_gl_extension("GL_KHR_debug")) {
        glEnable(GL_DEBUG_OUTPUT);
        // Makes the callback run inside the GL call that failed, so an abort there shows the
        // caller on the stack.
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glDebugMessageCallback(OnGlMessage, nullptr);
    }
    // A core desktop context refuses to draw without a vertex array, even when the draw reads no
    // attributes; Fullscreen binds this one.
    glGenVertexArrays(1, &emptyVao_);
    // Stands in for any missing texture: multiplying by white leaves a colour unchanged, so
    // shaders need no case for it.
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    const unsigned char px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // The default minifying filter expects mipmaps, and without them this texture would count as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint stencilBits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                          &stencilBits);
    // Whether the window itself has a stencil buffer of at least 8 bits, asked while framebuffer 0
    // is bound.
    screenStencil = stencilBits >= 8;
    warnedGlError = false;
    // Set before the probe, because Release does nothing until it is true and the failure path
    // below depends on it.
    ready_ = true;
    // The lit program with a shadow light shows at once whether the surfaces can be drawn here.
    LitVariant probe;
    probe.lights = probe.spots = 1;
    probe.shadow = probe.beam = probe.texture = true;
    if (!LitProgram(probe)) {
        Release();
        return false;
    }
    return true;
}

// `meshChecks_` is kept: its answers concern the mesh data, not GPU copies, and outlive the
// context.
void RenderDevice::Release() {
    if (!ready_) return;
    for (auto& [k, m] : meshes_)
        DeleteMesh(m);
    meshes_.clear();
    for (auto& [k, t] : textures_)
        glDeleteTextures(1, &t.id);
    textures_.clear();
    // Drops the stored linked copies along with the programs, so the next Init starts from source.
    litVariants_.clear();
    for (GlProgram* p : shared())
        p->Release();
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteTextures(1, &white);
    emptyVao_ = white = 0;
    ready_ = false;
}

// Tries the cheapest way first: the program in place, then the driver's linked copy, then a full
// compile from source. Returns null when the source does not compile, so callers must check. The
// slot is created and stamped even then.
GlProgram* RenderDevice::LitProgram(const LitVariant& variant) {
    Lit& slot = litVariants_[variant.Key()];
    // Counts a variant once a frame however often it is asked for: the first request swaps in the
    // current frame, and later ones find it there.
    if (std::exchange(slot.used, frame) != frame) ++stats.litProgramsUsed;
    if (slot.program) return slot.program.get();
    auto p = std::make_unique<GlProgram>();
    if (!slot.linked.empty()) {
        if (p->Load(slot.format, slot.linked)) {
            slot.program = std::move(p);
            ++stats.litProgramsRestored;
            return slot.program.get();
        }
        // Refused (a driver that no longer takes its own copy): compiled again below.
        Log::Warning("renderer: a lit program put away could not be made again; compiled anew");
        // Gives the memory back and keeps the refused copy from being tried again.
        slot.linked.clear();
        slot.linked.shrink_to_fit();
    }
    std::string err;
    if (!p->Build(gles, LitVertexSource(variant), LitFragmentSource(variant), err)) {
        Log::Error("renderer: the lit program does not compile: " + err);
        return nullptr;
    }
    // One failed save turns storing off for all later variants. A program without a linked copy is
    // not put away, because getting it back would take a full compile.
    if (storeLinked_ && !p->Save(slot.linked, slot.format)) storeLinked_ = false;
    slot.program = std::move(p);
    ++stats.litProgramsMade;
    return slot.program.get();
}

// Looks the variant up with find, so asking neither creates a slot nor counts as a use.
bool RenderDevice::HasLitProgram(const LitVariant& variant) const {
    auto it = litVariants_.find(variant.Key());
    return it != litVariants_.end() && it->second.program != nullptr;
}

void RenderDevice::PutAwayLitProgram(const LitVariant& variant) {
    auto it = litVariants_.find(variant.Key());
    if (it != litVariants_.end() && !it->second.linked.empty()) it->second.program.reset();
}

// A variant that failed to compile has neither program nor linked copy, so it counts neither here
// nor as put away.
int RenderDevice::litProgramsHeld() const {
    return static_cast<int>(std::count_if(litVariants_.begin(), litVariants_.end(),
                                          [](const auto& e) { return e.second.program != nullptr; }));
}

int RenderDevice::litProgramsPutAway() const {
    return static_cast<int>(std::count_if(litVariants_.begin(), litVariants_.end(), [](const auto& e) {
        return e.second.program == nullptr && !e.second.linked.empty();
    }));
}

// Gives the id to bind, uploading first if there is no copy or the texture's version has moved on.
// A texture without a size or enough pixels gives `white`; 256x256 needs 262144 bytes. An upload
// binds the texture to the active unit, so choose the unit before calling.
unsigned RenderDevice::TextureId(const Texture* t) {
    if (!ready_) return 0;
    if (!t || t->width <= 0 || t->height <= 0) return white;
    if (auto it = textures_.find(t->uid()); it != textures_.end() && it->second.version == t->version) {
        it->second.used = frame;
        return it->second.id;
    }
    // A texture read from a file holds its pixels only until they are here (read again for a new
    // upload after its copy was freed or the context was lost).
    if (!t->EnsurePixels() || t->pixels.size() < static_cast<size_t>(t->width) * t->height * 4) return white;
    auto& e = textures_[t->uid()];
    e.used = frame;
    // A new version reuses the id and replaces its contents.
    if (!e.id) glGenTextures(1, &e.id);
    e.version = t->version;
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->pixels.data());
    // Wrapping and filtering are set at upload, so a change to `repeat` or `smooth` needs a new
    // version to take effect.
    GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (t->smooth) {
        // Must follow the upload, because the smaller levels are computed from the picture just
        // sent.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    t->DropPixels();
    return e.id;
}

// Gives the mesh's GPU copy, building it when it is missing, out of date or lacks outline normals
// that are now wanted. The pointer leads into `meshes_`, so don't keep it past a FreeUnused or
// Release that may drop the entry.
GpuMesh* RenderDevice::MeshFor(const Mesh& m, bool outlineNormals) {
    auto& g = meshes_[m.uid()];
    g.used = frame;
    if (g.vao && g.version == m.version && (!outlineNormals || g.hasExtra)) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    std::vector<Vertex> v(m.positions.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const Vector3& p = m.positions[i];
        // Missing normals point up and missing texture coordinates are zero, so shorter arrays are
        // not read past their end.
        Vector3 n = i < m.normals.size() ? m.normals[i] : Vector3{0, 1, 0};
        Vector2 uv = i < m.uvs.size() ? m.uvs[i] : Vector2{};
        v[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}};
    }
    // Bound before the index buffer, because that binding is stored in the vertex array; otherwise
    // it would land in whichever one was bound before.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(),
                 GL_STATIC_DRAW);
    SetupVertexLayout();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * 4), m.indices.data(),
                 GL_STATIC_DRAW);
    g.indexCount = static_cast<int>(m.indices.size());
    if (m.skinned()) {
        // Bones as floats (small whole numbers are exact) and weights, eight floats a vertex.
        std::vector<float> bw(m.positions.size() * 8, 0.0f);
        // Vertices beyond `boneIndices` keep zero weights. `boneWeights` is read at the same
        // positions without a check of its own, so it must be as long.
        for (size_t i = 0; i < m.positions.size() && i < m.boneIndices.size(); ++i)
            for (size_t k = 0; k < 4; ++k) {
                bw[i * 8 + k] = static_cast<float>(m.boneIndices[i][k]);
                bw[i * 8 + 4 + k] = m.boneWeights[i][k];
            }
        if (!g.skin) glGenBuffers(1, &g.skin);
        glBindBuffer(GL_ARRAY_BUFFER, g.skin);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bw.size() * 4), bw.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(4);
        // Each vertex takes 32 bytes: four bone numbers at 0 for attribute 4, four weights at 16
        // for attribute 5.
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, 32, nullptr);
        glEnableVertexAttribArray(5);
        glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(16));
    }
    // Once a mesh has outline normals they are rebuilt with each new version, even when this call
    // does not ask for them; otherwise they would belong to the old shape.
    if (outlineNormals || g.hasExtra) {
        // Normals averaged over every corner at the same place, so the pushed-out hull has no gaps
        // at hard edges.
        std::map<std::tuple<long, long, long>, Vector3> sum;
        // Rounds to a ten-thousandth of a unit, so corners that differ by float noise share a key:
        // 0.50001 and 0.50004 both give 5000.
        auto key = [](Vector3 p) {
            return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
        };
        for (size_t i = 0; i < m.positions.size(); ++i)
            sum[key(m.positions[i])] += i < m.normals.size() ? m.normals[i] : Vector3{};
        std::vector<float> smooth(m.positions.size() * 3);
        for (size_t i = 0; i < m.positions.size(); ++i) {
            // At a cube's corner the three face normals add up to (1, 1, 1), which becomes about
            // 0.577 on each axis, the same for all vertices there.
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
    // Unbound so that a later index buffer binding does not change this mesh's vertex array.
    glBindVertexArray(0);
    g.version = m.version;
    return &g;
}

// Remembers the answer for each mesh and version, so a broken mesh is not checked and logged every
// frame. Changed data is checked again only if its version changes as well.
bool RenderDevice::MeshValid(const Mesh& m) {
    auto key = std::make_pair(m.uid(), m.version);
    auto it = meshChecks_.find(key);
    if (it != meshChecks_.end()) return it->second;
    std::string err;
    bool ok = m.Validate(err);
    if (!ok) Log::Warning("renderer: " + err + "; it is not drawn");
    // Old versions are not removed one by one, so the table is emptied once it passes 4096
    // entries; meshes still in use are then simply checked again.
    if (meshChecks_.size() > 4096) meshChecks_.clear();
    meshChecks_[key] = ok;
    return ok;
}

// Draws one triangle with no vertex data, so the vertex shader has to work out the corners from
// the vertex number. The caller sets the program, target, viewport and textures beforehand.
void RenderDevice::Fullscreen() {
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    CountDrawCall(1);
    glBindVertexArray(0);
}

void RenderDevice::CountDrawCall(int triangles) {
    ++stats.drawCalls;
    stats.triangles += triangles;
}

void RenderDevice::BeginFrame() {
    ++frame;
    // Counters cover a single frame, so they must be read before the next BeginFrame.
    stats = {};
}

void RenderDevice::FreeUnused() {
    for (auto it = meshes_.begin(); it != meshes_.end();)
        if (frame - it->second.used > kUnusedFrames) {
            DeleteMesh(it->second);
            // Erasing gives the next entry, so the loop steps forward only when it keeps one.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    for (auto it = textures_.begin(); it != textures_.end();)
        if (frame - it->second.used > kUnusedFrames) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
}

// The order matters: `sharedUsed_` holds each program's last use by its place in this list.
std::array<GlProgram*, RenderDevice::kSharedPrograms> RenderDevice::shared() {
    return {&depth, &depthSkinned, &outline, &color, &particle, &beam, &copy, &post, &postBlood, &blood};
}

// Returns how many programs it put away. Lit programs carry the frame of their last request, while
// shared ones are stamped here when they report a use, so their age counts from the last call that
// saw them used.
int RenderDevice::PutAwayUnusedPrograms(std::uint64_t unusedFrames) {
    int n = 0;
    for (auto& [key, lit] : litVariants_)
        if (lit.program && !lit.linked.empty() && frame - lit.used > unusedFrames) {
            lit.program.reset();
            ++n;
        }
    auto programs = shared();
    for (size_t i = 0; i < programs.size(); ++i) {
        GlProgram& p = *programs[i];
        if (p.TakeUsed()) {
            sharedUsed_[i] = frame;
        } else if (p.made() && frame - sharedUsed_[i] > unusedFrames) {
            p.PutAway();
            // Counts the program only if it is really gone, as PutAway may leave it in place.
            n += p.made() ? 0 : 1;
        }
    }
    return n;
}

int RenderDevice::sharedProgramsHeld() {
    auto programs = shared();
    return static_cast<int>(
        std::count_if(programs.begin(), programs.end(), [](GlProgram* p) { return p->made(); }));
}

}  // namespace nyx
