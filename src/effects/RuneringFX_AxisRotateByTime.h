#pragma once
// A steady spin about the object's own axes.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nyx {

class RuneringFX_AxisRotateByTime : public Component {
    NYX_COMPONENT(RuneringFX_AxisRotateByTime)
public:
    Vector3 RotateAxis;  // degrees per second about the local x, y and z axes

    template <class V>
    void fields(V& v) {
        v("RotateAxis", RotateAxis);
    }
    void Update() override;
};

}  // namespace nyx
