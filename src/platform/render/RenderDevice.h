#pragma once
// What every pass of the renderer draws with: the shared shader programs, the GPU copies of meshes
// and textures (made on first use, freed when unused for a while), the draw counters of the frame.
// It exists while an OpenGL context is open.
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/render/GlProgram.h"
#include "platform/render/LitShader.h"
#include "platform/render/RenderShaders.h"
#include "platform/render/RenderStats.h"

namespace nyx {

class Mesh;
class Texture;

/// The vertex layout of every mesh buffer: position, normal, texture coordinates.
struct Vertex {
    float p[3], n[3], uv[2];
};
/// Describes `Vertex` to the bound vertex array (attributes 0, 1, 2).
void SetupVertexLayout();

/// One mesh's GPU copy.
struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0, extra = 0;
    unsigned skin = 0;  // bone indices and weights of a skinned mesh (attributes 4 and 5)
    unsigned version = 0;
    std::uint64_t used = 0;
    bool hasExtra = false;  // the smoothed normals outlines push the hull along (attribute 3)
    int indexCount = 0;
};

class RenderDevice {
public:
    static constexpr int kMaxLights = LitVariant::kMaxLights;

    explicit RenderDevice(RenderStats& stats) : stats(stats) {}
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    /// Compiles the shared programs on the current context; false (reported) when it cannot draw.
    bool Init();
    void Release();
    bool ready() const { return ready_; }

    /// The lit program of one variant (compiled on first use); null when it does not compile.
    GlProgram* LitProgram(const LitVariant& variant);
    /// The texture's GPU name (a white pixel for none or a broken one).
    unsigned TextureId(const Texture* t);
    /// The mesh's GPU copy, with the outline normals when asked.
    GpuMesh* MeshFor(const Mesh& m, bool outlineNormals);
    /// Whether a mesh's arrays fit together (checked once per mesh version; a bad one is reported).
    bool MeshValid(const Mesh& m);
    /// Draws one triangle over the whole target (for full-screen passes).
    void Fullscreen();
    void CountDrawCall(int triangles = 0);
    /// Starts a frame: the counters are cleared.
    void BeginFrame();
    /// Frees GPU copies that nothing has used for a while.
    void FreeUnused();

    RenderStats& stats;
    std::uint64_t frame = 0;
    bool gles = false;
    bool screenStencil = false;  // the window's framebuffer has a stencil buffer
    bool warnedGlError = false;
    GlProgram depth, depthSkinned, outline, color, particle, beam, copy, post, blood;
    unsigned white = 0;  // a white pixel

private:
    bool ready_ = false;
    std::unordered_map<int, std::unique_ptr<GlProgram>> litVariants_;  // by LitVariant::Key
    unsigned emptyVao_ = 0;
    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    struct Tex {
        unsigned id = 0;
        unsigned version = 0;
        std::uint64_t used = 0;
    };
    std::unordered_map<std::uint64_t, Tex> textures_;
    std::map<std::pair<std::uint64_t, unsigned>, bool> meshChecks_;
};

}  // namespace nyx
