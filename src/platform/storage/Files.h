#pragma once
// Whole-file access and the persistent data directory.
#include <optional>
#include <string>

namespace nyx {

class Files {
public:
    static std::optional<std::string> ReadText(const std::string& path);
    /// Writes to a temporary file in the same directory, flushes it, then renames it over `path`,
    /// so a crash never leaves half a file. Returns false (and leaves the old file) on failure.
    static bool WriteTextAtomic(const std::string& path, const std::string& text, std::string* error = nullptr);
    static bool Exists(const std::string& path);
    static bool CreateDirectories(const std::string& path);
    /// The per-user data directory: $XDG_DATA_HOME/nyxmoor, else ~/.local/share/nyxmoor.
    static std::string DefaultDataDir();
};

/// The persistent data directory of the running engine (no trailing slash).
std::string PersistentDataPath();

}  // namespace nyx
