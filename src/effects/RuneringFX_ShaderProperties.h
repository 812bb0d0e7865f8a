#pragma once
// The material properties the magic-circle effects drive; a value's name is the property's name.
#include <string>

namespace nyx {

enum class RuneringFX_ShaderProperties : int {
    _TintColor = 0,
    _Cutoff = 1,
    _Color = 2,
    _EmissionColor = 3,
    _MaskPow = 4,
    _Cutout = 5,
    _Speed = 6,
    _BumpAmt = 7,
    _MainColor = 8,
    _Distortion = 9,
    _FresnelColor = 10,
    _MaskCutout = 11,
};

/// The property name of a value ("_Cutout"); "" for a value outside the list.
const std::string& ShaderPropertyName(RuneringFX_ShaderProperties p);

}  // namespace nyx
