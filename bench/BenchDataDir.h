#pragma once

#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>

namespace nyx::bench {

/// A data directory of this run's own, made under the temporary directory on first use and removed
/// when the program ends: runs at the same time never share save or preference files.
inline std::string BenchDataDir(const std::string& name) {
    struct Dirs {
        std::map<std::string, std::filesystem::path> made;
        ~Dirs() {
            std::error_code ec;
            for (auto& [n, path] : made)
                std::filesystem::remove_all(path, ec);
        }
    };
    static Dirs dirs;
    auto it = dirs.made.find(name);
    if (it != dirs.made.end()) return it->second.string();
    std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a data directory like " + pattern);
    dirs.made.emplace(name, pattern);
    return pattern;
}

}  // namespace nyx::bench
