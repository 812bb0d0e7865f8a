#pragma once
// What every pass of the renderer draws with: the shared shader programs, the GPU copies of meshes
// and textures (made on first use, freed when unused for a while), the draw counters of the frame.
// It exists while an OpenGL context is open.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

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
    /// Where the driver can give linked programs back, one unused for a while is put away as
    /// the driver stores it and made again from that when it is wanted (no compile);
    /// NYX_KEEP_LIT_PROGRAMS=1 in the environment keeps them all made.
    GlProgram* LitProgram(const LitVariant& variant);
    /// Whether the variant's program is made now (not put away, not yet compiled).
    bool HasLitProgram(const LitVariant& variant) const;
    /// Puts the variant's program away now, when it can be made again without compiling.
    void PutAwayLitProgram(const LitVariant& variant);
    /// Puts away the programs (lit and shared) not used in the last `unusedFrames` frames, when
    /// they can be made again without compiling; gives how many went.
    int PutAwayUnusedPrograms(std::uint64_t unusedFrames);
    /// Lit programs made now, and put away.
    int litProgramsHeld() const;
    int litProgramsPutAway() const;
    /// Shared programs (below) made now. Each is made from the driver's copy when first drawn
    /// with and put away again when unused for a while, like the lit programs.
    int sharedProgramsHeld();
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
    GlProgram postBlood;  // post-processing and the blood overlay in one pass
    unsigned white = 0;   // a white pixel

private:
    static constexpr size_t kSharedPrograms = 10;
    std::array<GlProgram*, kSharedPrograms> shared();

    bool ready_ = false;
    std::array<std::uint64_t, kSharedPrograms> sharedUsed_{};  // frame each was last drawn with
    struct Lit {
        std::unique_ptr<GlProgram> program;  // null while put away
        std::vector<unsigned char> linked;   // the driver's copy of the linked program (GlProgram::Save)
        GLenum format = 0;
        std::uint64_t used = 0;
    };
    std::unordered_map<int, Lit> litVariants_;  // by LitVariant::Key
    bool storeLinked_ = false;                  // the driver gives linked programs back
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
