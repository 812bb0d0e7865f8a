#pragma once
// Named layers (0..31) and layer masks for ray casts.
#include <cstdint>
#include <string>

namespace nyx {

class Layers {
public:
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kUI = 5;
    /// Layer index of a name; unknown names get the next free user layer (8..31), -1 when full.
    static int NameToLayer(const std::string& name);
    static std::string LayerToName(int layer);
    static std::uint32_t Mask(const std::string& name) { return 1u << NameToLayer(name); }
    /// The mask ray casts use when none is given: every layer but "Ignore Raycast".
    static constexpr std::uint32_t kDefaultRaycastMask = ~(1u << kIgnoreRaycast);
};

}  // namespace nyx
