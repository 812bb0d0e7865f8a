/*
 * Reads and replaces whole files with POSIX calls, and looks after the names left beside them.
 * WriteTextAtomic() puts the process id into its temporary file's name, and
 * RemoveStaleTemporaries() reads it back to tell a dead writer's leftover from a file still being
 * written. KeepAside() relies on Present() to find a name that nothing occupies.
 */
#include "platform/storage/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/core/Engine.h"

namespace nyx {

namespace {
// Writing and cleanup share this infix; after a change, leftovers with the old one are no longer
// recognised.
constexpr const char* kTempInfix = ".tmp.";

// Picks the largest unit that divides the size exactly, so nothing is rounded: 2048 gives "2 KB",
// but 1536 gives "1536 bytes".
std::string SizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}
}  // namespace

std::optional<std::string> Files::ReadText(const std::string& path, std::string* error,
                                           std::size_t maxBytes) {
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    // Look before opening: opening a pipe for reading waits for a writer.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return fail(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return fail("it is a directory, not a file");
    if (!S_ISREG(st.st_mode)) return fail("it is not a regular file");
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return fail("it is larger than " + SizeText(maxBytes));
    // O_NONBLOCK: should the name have become a pipe since, the open does not wait.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(std::strerror(errno));
    // The name may point to something else since stat(), so the opened file is checked itself;
    // this also refreshes the size used for the reserve below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("it is not a regular file");
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            // close() may change errno, so the reason for the failed read is kept first.
            int saved = errno;
            ::close(fd);
            return fail(std::strerror(saved));
        }
        if (n == 0) break;
        // The size is checked again while reading because the file can grow after it was measured.
        if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            return fail("it is larger than " + SizeText(maxBytes));
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

bool Files::WriteTextAtomic(const std::string& path, const std::string& text, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + " " + path + ": " + std::strerror(errno);
        return false;
    };
    // Rename works only within one file system, which a name beside the target ensures.
    std::string tmp = path + kTempInfix + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create a temporary file for");
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        // write() may take only part of the data, so the pointer and the remaining count move on
        // by what was accepted.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            int saved = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            errno = saved;
            return fail("cannot write");
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data must be on disk before the rename; otherwise a crash could leave the final name on
    // an incomplete file.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return fail("cannot flush");
    }
    // The rename swaps the file in one step, so a reader opening `path` gets either the old text
    // or the new, not a mixture.
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return fail("cannot replace");
    }
    // The new name itself is only lasting once the directory is on disk too.
    std::string dir = std::filesystem::path(path).parent_path().string();
    // A bare file name has an empty parent path, which stands for the current directory.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        int rc = ::fsync(dfd);
        int saved = errno;
        ::close(dfd);
        // Some file systems cannot flush a directory; the file itself is safe there already.
        if (rc != 0 && saved != EINVAL && saved != EROFS) {
            errno = saved;
            return fail("cannot flush the directory of");
        }
    }
    return true;
}

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool Files::Present(const std::string& path) {
    std::error_code ec;
    // The link itself is examined, not its target, so a dangling link counts as present. A lookup
    // that fails with an error gives false.
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

bool Files::CreateDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // The directory may have existed already, so the answer comes from what is there now, not from
    // whether anything was created.
    return std::filesystem::is_directory(path, ec);
}

std::string Files::KeepAside(const std::string& path, const std::string& suffix, std::string& error) {
    namespace fs = std::filesystem;
    const std::string stem = path + suffix;
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        std::string candidate = stem;
        if (n > 1) candidate.append("-").append(std::to_string(n));
        // A rename would silently replace an existing file, so taken names are skipped. With
        // "a.sav" and suffix ".bad", an existing "a.sav.bad" leads to "a.sav.bad-2"; the last
        // number tried is 999.
        if (Present(candidate)) continue;
        fs::rename(path, candidate, ec);
        if (ec) {
            error = "cannot move " + path + " to " + candidate + ": " + ec.message();
            return {};
        }
        return candidate;
    }
    error = "too many damaged files are kept beside " + path;
    return {};
}

int Files::RemoveStaleTemporaries(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // The last infix counts, as the target's own name may contain one: "a.tmp.b.tmp.42" gives
        // "42". An infix at position 0 has no file name before it and is passed over.
        auto at = name.rfind(kTempInfix);
        if (at == std::string::npos || at == 0) continue;
        std::string digits = name.substr(at + std::strlen(kTempInfix));
        // Nine digits at most keep the value within a 32-bit process id.
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        long pid = std::strtol(digits.c_str(), nullptr, 10);
        // For kill(), 0 means the caller's own process group, not a process.
        if (pid <= 0) continue;
        // A writer that still runs keeps its file; kill(pid, 0) only asks whether it exists.
        if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        // Removal has its own error code because the loop stops once `ec` is set; one file that
        // cannot be removed does not end the sweep.
        std::error_code rm;
        if (it->is_regular_file(rm) && fs::remove(it->path(), rm)) ++removed;
    }
    return removed;
}

std::string Files::DefaultDataDir() {
    // An empty variable counts as unset. With no usable HOME either, the path becomes relative to
    // the current directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/nyxmoor";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/nyxmoor";
}

std::string PersistentDataPath() {
    return Engine::Get().dataDir();
}

}  // namespace nyx
