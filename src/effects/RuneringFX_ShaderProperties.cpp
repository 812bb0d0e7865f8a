/*
 * Turns a property value into its shader name by using it as a table index.
 */
#include "effects/RuneringFX_ShaderProperties.h"

#include <array>

namespace nyx {

const std::string& ShaderPropertyName(RuneringFX_ShaderProperties p) {
    // The order must follow the enum's numbers: 5 gives "_Cutout".
    static const std::array<std::string, 12> kNames = {
        "_TintColor", "_Cutoff",  "_Color",     "_EmissionColor", "_MaskPow",      "_Cutout",
        "_Speed",     "_BumpAmt", "_MainColor", "_Distortion",    "_FresnelColor", "_MaskCutout"};
    // Static because the function returns a reference to it.
    static const std::string kNone;
    int i = static_cast<int>(p);
    return i >= 0 && i < static_cast<int>(kNames.size()) ? kNames[static_cast<size_t>(i)] : kNone;
}

}  // namespace nyx
