#pragma once
// The colours the camera path animator on the same object is drawn in where gizmos are asked
// for (a scene editor; the running game never draws them): the path while it plays, the path
// otherwise, the view direction at each point and the points' handles.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nyx {

class CameraPathVisual : public Component {
    NYX_COMPONENT(CameraPathVisual)
public:
    Color pathColor{0, 1, 0, 1};
    Color inactivePathColor{0.5f, 0.5f, 0.5f, 1};
    Color frustrumColor{1, 1, 1, 1};
    Color handleColor{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};

    template <class V>
    void fields(V& v) {
        v("pathColor", pathColor);
        v("inactivePathColor", inactivePathColor);
        v("frustrumColor", frustrumColor);
        v("handleColor", handleColor);
    }
    /// Draws the path through Gizmos (an editor's call).
    void OnDrawGizmos();

    static constexpr float kHandleSize = 0.1f;  // world units
    static constexpr float kViewLength = 0.5f;  // world units of the view direction ray
};

}  // namespace nyx
