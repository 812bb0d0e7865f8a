#pragma once
// What the effects that drive one material property share: the property of a renderer's material
// is driven over one run of `runSeconds()` from each switching-on (again and again with IsLoop),
// through the renderer's own property block so the shared material is left alone.
#include <string>

#include "effects/RuneringFX_ShaderProperties.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/MeshRenderer.h"

namespace nyx {

class RuneringFX_ShaderPropertyRun : public Component {
public:
    bool IsLoop = false;
    bool canUpdate = false;
    int propertyID = -1;
    float startTime = 0;
    std::string shaderProperty;
    MaterialPropertyBlock props;
    Ref<MeshRenderer> rend;  // the object's own renderer unless the scene names another

    void Awake() override;
    void OnEnable() override;
    void Update() override;

protected:
    /// The property driven.
    virtual RuneringFX_ShaderProperties property() const = 0;
    /// Seconds of one run.
    virtual float runSeconds() const = 0;
    /// Sets the property's value `t` of the way through a run (0 to 1) in `props`.
    virtual void Write(float t) = 0;
    /// Reads what the value is made from off the material, at its awaking and at each start.
    virtual void ReadMaterial() {}

private:
    bool ready_ = false;
};

}  // namespace nyx
