#pragma once
// A material: how a surface (or a full-screen pass) is drawn. Without a shader it is the engine's
// lit surface: base colour times texture, lit by the scene's lights and ambient light, fogged.
// With a shader (image effects) its float, colour and texture properties feed the shader's uniforms.
// "_Color" and "_MainTex" are the base colour and texture.
#include <map>
#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"
#include "platform/render/Uid.h"

namespace nyx {

class Material final : public Asset {
public:
    static constexpr const char* kKind = "Material";
    enum class Blend { Opaque = 0, Transparent = 1, Additive = 2 };

    Color color{1, 1, 1, 1};
    AssetRef<Texture> mainTexture;
    Vector2 textureScale{1, 1};
    Color emission{0, 0, 0, 1};
    float smoothness = 0.2f;  // 0 matt .. 1 glossy
    Blend blend = Blend::Opaque;
    bool doubleSided = false;
    bool unlit = false;
    AssetRef<Shader> shader;  // set for image-effect materials

    Material() = default;
    explicit Material(std::shared_ptr<Shader> s) : shader(std::move(s)) {}
    Material(const Material& o) = default;
    std::uint64_t uid() const { return uid_.value(); }

    void SetFloat(const std::string& name, float v);
    float GetFloat(const std::string& name) const;
    void SetColor(const std::string& name, Color c);
    Color GetColor(const std::string& name) const;
    void SetTexture(const std::string& name, std::shared_ptr<Texture> t);
    std::shared_ptr<Texture> GetTexture(const std::string& name) const;
    bool HasProperty(const std::string& name) const;

    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, Color>& colors() const { return colors_; }
    const std::map<std::string, std::shared_ptr<Texture>>& textures() const { return textures_; }
    /// Order in which properties were last set (image effects set theirs in a fixed order).
    const std::vector<std::string>& setOrder() const { return setOrder_; }
    void ClearSetOrder() { setOrder_.clear(); }

private:
    void Note(const std::string& name);
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
    std::vector<std::string> setOrder_;
    Uid uid_;
};

}  // namespace nyx
