#pragma once
// Navigation meshes baked with the scene files: scenes/NAME.nav holds the Detour mesh data and the
// hash of the geometry it was made from, so a level loads its mesh instead of building it, and
// builds it again only when its geometry has changed since. `nyxmoor --bake-nav FILE.gltf...`
// writes them (the house generator runs it after writing the scenes).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nyx {

/// FNV-1a, 64 bits.
struct NavHash {
    std::uint64_t value = 1469598103934665603ull;
    void Add(const void* bytes, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (std::size_t i = 0; i < n; ++i) {
            value ^= p[i];
            value *= 1099511628211ull;
        }
    }
};

/// Where the baked mesh of the scene named `sceneName` is kept: next to its scene file.
std::string BakedPath(const std::string& sceneName);

/// Reads a baked mesh made from geometry with hash `hash`. False (quietly) when there is no
/// file, and when it is damaged or made from other geometry (noted in the log).
bool ReadBakedMesh(const std::string& path, std::uint64_t hash, std::vector<unsigned char>& data);

/// Writes a baked mesh atomically.
bool WriteBakedMesh(const std::string& path, std::uint64_t hash, const unsigned char* data, std::size_t size,
                    std::string& error);

}  // namespace nyx
