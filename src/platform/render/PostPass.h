#pragma once
// What works on the finished picture, in order: the camera's post-processing layer (vignette,
// grain, colour fringes, desaturation), its image effects in component order (each through
// Graphics::Blit), then the blood overlay. The picture passes between two targets of its size.
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace nyx {

class Camera;
class GlProgram;
class Material;
class RenderDevice;
class RenderTexture;
class Shader;

class PostPass {
public:
    explicit PostPass(RenderDevice& device);
    ~PostPass();

    /// Whether anything works on the picture of this camera.
    static bool Needed(Camera& cam);
    /// Runs the chain over `src` (the scene's picture); gives the target that holds the result.
    /// With `intoWindow` (the picture has the window's size) a last pass of its own draws straight
    /// into the window, and null is given. Post-processing followed by the blood overlay is one
    /// pass when no image effect comes between them.
    RenderTexture* Apply(Camera& cam, RenderTexture* src, bool intoWindow = false);
    /// The targets the chain passes the picture between, `w` x `h`.
    void EnsureTargets(int w, int h);

    /// Copies `source` into `dest` (the window when null) through a material's shader pass.
    void Blit(RenderTexture& source, RenderTexture* dest, Material* material, int pass);
    bool CompileEffectPass(const Shader& shader, int pass, std::string& error);
    void Release();

private:
    RenderDevice& device_;
    std::unique_ptr<RenderTexture> tempA_, tempB_;
    RenderTexture* written_ = nullptr;  // the last target a Blit drew into
    std::map<std::pair<std::uint64_t, int>, std::unique_ptr<GlProgram>> effects_;
    std::map<std::pair<std::uint64_t, int>, std::string> effectErrors_;
};

}  // namespace nyx
