/*
 * Maps layer names to indices through one table of 32 slots, where an empty slot is free and
 * looking up an unknown name claims one.
 */
#include "platform/core/Layers.h"

#include <array>

namespace nyx {

namespace {
std::array<std::string, 32>& names() {
    static std::array<std::string, 32> n = [] {
        std::array<std::string, 32> a;
        a[0] = "Default";
        a[1] = "TransparentFX";
        a[2] = "Ignore Raycast";
        a[4] = "Water";
        a[5] = "UI";
        a[8] = "MonsterHead";
        a[9] = "Player";
        a[10] = "Monster";
        return a;
    }();
    return n;
}
}  // namespace

int Layers::NameToLayer(const std::string& name) {
    auto& n = names();
    for (int i = 0; i < 32; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    // Slots below 8 are never handed out, even when free. The first unknown name gets 11, so
    // indices depend on the order of the lookups.
    for (int i = 8; i < 32; ++i)
        if (n[static_cast<size_t>(i)].empty()) {
            n[static_cast<size_t>(i)] = name;
            return i;
        }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return "";
    return names()[static_cast<size_t>(layer)];
}

}  // namespace nyx
