/*
 * Stores navigation meshes on disk and bakes them from scene files. A file holds a magic, the
 * geometry hash, the data length and the Detour data, in the machine's byte order; the reader and
 * the writer must agree on that layout. Reading accepts a file only if its size, magic, length and
 * hash all fit, and otherwise returns false so that the caller builds the mesh. The command line
 * tool loads each scene in a headless engine, which builds the mesh, and has the NavWorld save it.
 */
#include "platform/nav/NavBake.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <unistd.h>

#include "platform/app/AppTools.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/nav/NavWorld.h"
#include "platform/storage/Files.h"

namespace nyx {

namespace {

constexpr char kMagic[8] = {'N', 'Y', 'X', 'N', 'A', 'V', '1', '\n'};
// 8 + 8 + 4 = 20 bytes, summed field by field because a struct would bring padding with it.
constexpr std::size_t kHeader = sizeof kMagic + sizeof(std::uint64_t) + sizeof(std::uint32_t);
// Applied when writing as well as reading, so a file that was written is not refused for its size
// later.
constexpr std::size_t kMaxMeshBytes = 64u << 20;  // far above any house

}  // namespace

std::string BakedPath(const std::string& sceneName) {
    return Assets::Root() + "/scenes/" + sceneName + ".nav";
}

bool ReadBakedMesh(const std::string& path, std::uint64_t hash, std::vector<unsigned char>& data) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    auto size = std::filesystem::file_size(path, ec);
    // Checked before reading, so an oversized file is not pulled into memory and the header copies
    // below stay inside the buffer.
    if (ec || size < kHeader || size > kHeader + kMaxMeshBytes) {
        Log::Info("baked navigation mesh " + path + " is damaged; the mesh is built instead");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::uint64_t stored = 0;
    std::uint32_t length = 0;
    // Comparing with the earlier size catches a short read or a file that changed in between.
    if (bytes.size() != size || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        Log::Info("baked navigation mesh " + path + " is damaged; the mesh is built instead");
        return false;
    }
    std::memcpy(&stored, bytes.data() + sizeof kMagic, sizeof stored);
    std::memcpy(&length, bytes.data() + sizeof kMagic + sizeof stored, sizeof length);
    // A mesh of 1000 bytes must sit in a file of exactly 1020; both truncated and extended files
    // fail here.
    if (length == 0 || kHeader + length != bytes.size()) {
        Log::Info("baked navigation mesh " + path + " is damaged; the mesh is built instead");
        return false;
    }
    if (stored != hash) {
        Log::Info("baked navigation mesh " + path +
                  " was made from other geometry; the mesh is built instead");
        return false;
    }
    // `data` is written only on success, so the caller's vector is untouched after a false.
    data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(kHeader), bytes.end());
    return true;
}

bool WriteBakedMesh(const std::string& path, std::uint64_t hash, const unsigned char* data, std::size_t size,
                    std::string& error) {
    if (!data || size == 0 || size > kMaxMeshBytes) {
        error = "no navigation mesh to write";
        return false;
    }
    std::string bytes(kMagic, sizeof kMagic);
    // The size limit above makes this narrowing to 32 bits lossless.
    auto length = static_cast<std::uint32_t>(size);
    bytes.append(reinterpret_cast<const char*>(&hash), sizeof hash);
    bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
    bytes.append(reinterpret_cast<const char*>(data), size);
    return Files::WriteTextAtomic(path, bytes, &error);
}

namespace {

/// `nyxmoor --bake-nav ASSETS/scenes/NAME.gltf...`: loads each scene as the game does and writes
/// its navigation mesh to ASSETS/scenes/NAME.nav.
int BakeNavTool(const std::vector<std::string>& files) {
    namespace fs = std::filesystem;
    if (files.empty()) {
        std::fprintf(stderr, "usage: nyxmoor --bake-nav ASSETS/scenes/NAME.gltf...\n");
        return 2;
    }
    Log::SetEchoLevel(LogLevel::Error);
    int failed = 0;
    for (const std::string& f : files) {
        fs::path p = fs::absolute(f);
        // The asset root is taken from two folders up, so the file has to lie in `scenes`:
        // /a/scenes/hall.gltf gives root /a and name hall, and BakedPath leads back to
        // /a/scenes/hall.nav.
        if (p.extension() != ".gltf" || p.parent_path().filename() != "scenes" || !fs::is_regular_file(p)) {
            std::fprintf(stderr, "nyxmoor: %s is not a scene file in a scenes folder\n", f.c_str());
            ++failed;
            continue;
        }
        std::string name = p.stem().string();
        // The process id keeps tools running side by side out of each other's data folder.
        std::string dir = (fs::temp_directory_path() / ("nyx-bake-" + std::to_string(::getpid()))).string();
        std::string error;
        bool ok = false;
        {
            Assets::SetRoot(p.parent_path().parent_path().string());
            EngineOptions o;
            o.headless = true;
            o.dataDir = dir;
            // The engine lives only in this inner block, so it is gone before its data folder is
            // removed below.
            Engine engine(o, std::make_unique<VirtualClock>(0));
            std::string out = BakedPath(name);
            // The baked file must not stand in for the build it is to replace.
            std::error_code gone;
            fs::remove(out, gone);
            if (!engine.scenes().LoadNow(name, error)) {
                error = "does not load: " + error;
            } else if (NavWorld* nav = NavWorld::Active(); !nav || !nav->hasMesh()) {
                error = "has no navigation mesh";
            } else {
                ok = nav->SaveBaked(out, error);
                if (ok) std::printf("%s: navigation mesh baked to %s\n", f.c_str(), out.c_str());
            }
        }
        std::error_code ec;
        fs::remove_all(dir, ec);
        if (!ok) {
            std::fprintf(stderr, "nyxmoor: %s %s\n", f.c_str(), error.c_str());
            ++failed;
        }
    }
    // One bad file does not stop the others; it only turns the exit code to 1. Code 2 is kept for
    // a call without files.
    return failed ? 1 : 0;
}

}  // namespace

NYX_APP_TOOL("--bake-nav", "FILE...   bake the navigation meshes of scene files (FILE.nav)", BakeNavTool);

}  // namespace nyx
