#pragma once
// Camera post-processing, on while the monster hunts: vignette, film grain, chromatic aberration
// and desaturation over the whole picture.
#include "platform/core/Component.h"

namespace nyx {

class PostProcessLayer : public Component {
    NYX_COMPONENT(PostProcessLayer)
public:
    float vignette = 0.45f;            // 0..1, darkening of the corners
    float grain = 0.35f;               // 0..1
    float chromaticAberration = 0.6f;  // 0..1, colour fringes toward the edges
    float desaturation = 0.45f;        // 0..1, 1 is grey
    template <class V>
    void fields(V& v) {
        v("vignette", vignette);
        v("grain", grain);
        v("chromaticAberration", chromaticAberration);
        v("desaturation", desaturation);
    }
};

}  // namespace nyx
