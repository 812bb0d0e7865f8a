#pragma once
// Whole-file access and the persistent data directory.
#include <cstddef>
#include <optional>
#include <string>

namespace nyx {

class Files {
public:
    /// Files larger than this are not read whole unless the caller allows more.
    static constexpr std::size_t kDefaultMaxBytes = 64u << 20;

    /// The whole text of a regular file of at most `maxBytes`. Anything else (no file, a directory,
    /// a pipe, a device, a file too large, a read error) gives nothing, with the reason in `error`
    /// (without the path). A pipe or device is never opened for reading, so this never blocks.
    static std::optional<std::string> ReadText(const std::string& path, std::string* error = nullptr,
                                               std::size_t maxBytes = kDefaultMaxBytes);
    /// Writes to a temporary file in the same directory, flushes it, then renames it over `path`
    /// and flushes the directory, so a crash never leaves half a file. Returns false (and leaves
    /// the old file) on failure.
    static bool WriteTextAtomic(const std::string& path, const std::string& text,
                                std::string* error = nullptr);
    /// Whether `path` is a regular file (or a link to one).
    static bool Exists(const std::string& path);
    /// Whether anything (file, directory, pipe, dangling link) has the name `path`.
    static bool Present(const std::string& path);
    static bool CreateDirectories(const std::string& path);
    /// Renames `path` to the first free name of `path + suffix`, `path + suffix + "-2"`, ...
    /// Returns the new name, or empty with the reason in `error`.
    static std::string KeepAside(const std::string& path, const std::string& suffix, std::string& error);
    /// Removes the temporary files ("NAME.tmp.PID") that writers killed midway left in `dir`;
    /// those of running processes stay. Returns how many were removed.
    static int RemoveStaleTemporaries(const std::string& dir);
    /// The per-user data directory: $XDG_DATA_HOME/nyxmoor, else ~/.local/share/nyxmoor.
    static std::string DefaultDataDir();
};

/// The persistent data directory of the running engine (no trailing slash).
std::string PersistentDataPath();

}  // namespace nyx
