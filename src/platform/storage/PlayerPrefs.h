#pragma once
// Game-facing access to the running engine's stored preferences (Prefs).
#include <cstdint>
#include <string>

namespace nyx {

class PlayerPrefs {
public:
    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0);
    static void SetInt(const std::string& key, int v);
    static void SetFloat(const std::string& key, float v);
    static void DeleteKey(const std::string& key);
    /// See Prefs::Stamp.
    static std::uint64_t Stamp();
};

}  // namespace nyx
