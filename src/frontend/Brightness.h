#pragma once
// A full-screen brightness effect on a camera: the picture through the brightness shader with
// "_Brightness" set to `brightness`.
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"

namespace nyx {

class Brightness : public Component {
    NYX_COMPONENT(Brightness)
public:
    AssetRef<Shader> shaderDerp;           // the brightness shader, scene-set
    std::shared_ptr<Material> m_Material;  // built on first use, owned
    float brightness = 1;
    template <class V>
    void fields(V& v) {
        v("shaderDerp", shaderDerp);
        v("brightness", brightness);
    }
    void Start() override;
    bool IsImageEffect() const override { return true; }
    void OnRenderImage(RenderTexture& source, RenderTexture& destination) override;
    Material* material();
};

}  // namespace nyx
