#pragma once
// Stored preferences: ints and floats by key, kept in prefs.json in the data directory.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace nyx {

class Prefs {
public:
    static constexpr std::size_t kMaxBytes = 1u << 20;  // a preferences file is a few hundred bytes

    explicit Prefs(std::string path);

    bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
    int GetInt(const std::string& key, int fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0) const;
    void SetInt(const std::string& key, int v);
    void SetFloat(const std::string& key, float v);
    void DeleteKey(const std::string& key);
    /// Writes prefs.json now (every Set does this already).
    bool Save();
    const std::string& path() const { return path_; }
    /// Changes whenever any preferences change or other preferences come into use (another
    /// engine), so that values read from them can be kept until then.
    static std::uint64_t Stamp();

private:
    void Load();
    std::string path_;
    std::map<std::string, std::variant<int, float>> values_;
};

}  // namespace nyx
