#pragma once
// A shader found by name, e.g. "Hidden/GlitchImageEffect": the fragment programs of its passes
// in <assets>/shaders/NAME.frag. Passes follow lines reading "#pass" (text before the first one
// is shared by all); each is the body of a GLSL ES 3.0 fragment shader that reads `vUV` and the
// source picture `_MainTex` (with `_MainTex_TexelSize`: 1/width, 1/height, width, height) and
// writes `fragColor`. Float, colour and texture properties of a material become uniforms of the
// same name ("_Blend", "_NoiseTex", ...); `_Time` holds the game time in seconds.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/render/Uid.h"

namespace nyx {

class Shader final : public Asset {
public:
    static constexpr const char* kKind = "Shader";
    std::vector<std::string> passes;  // fragment program bodies

    int passCount() const { return static_cast<int>(passes.size()); }
    std::uint64_t uid() const { return uid_.value(); }
    /// Whether this device can run the shader: it has passes and, when a GPU is present, every
    /// pass compiles.
    bool isSupported() const;

    /// The shader of that name, or null (with a warning) when there is none.
    static std::shared_ptr<Shader> Find(const std::string& name);
    /// Splits source text into passes.
    static std::shared_ptr<Shader> FromSource(const std::string& name, const std::string& source);

    /// Set by the renderer: compiles a pass, returning false with the compiler's message.
    using Compiler = bool (*)(const Shader&, int pass, std::string& error);
    static void SetCompiler(Compiler c);

private:
    Uid uid_;
    mutable int supported_ = -1;  // -1 not yet known
    mutable const void* checkedWith_ = nullptr;
};

}  // namespace nyx
