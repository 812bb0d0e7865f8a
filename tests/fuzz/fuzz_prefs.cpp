// The preference reader on any file content. Whatever it keeps must survive a write and a read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzEngine.h"
#include "platform/storage/Prefs.h"

namespace {
nyx::fuzz::FuzzEngine* g_engine = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_engine = new nyx::fuzz::FuzzEngine("prefs");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const std::string dir = g_engine->dir() + "/prefs";
    std::error_code ec;
    // Clears what the previous input left, so each run starts with only its own prefs.json.
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const std::string path = dir + "/prefs.json";
    // The unnamed stream closes at the end of this statement, so the bytes are flushed before the
    // reader opens the path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    nyx::Prefs first(path);
    const char* keys[] = {"masterVolume", "sens", "brightness", "qualitysetting"};
    if (!first.Save()) return 0;
    nyx::Prefs second(path);
    for (const char* k : keys) {
        // A key must be present in both readers or in neither, and its value must match exactly.
        // NaN compares unequal even to itself, so the last test keeps a NaN in the first reader
        // from counting as a change.
        if (first.HasKey(k) != second.HasKey(k) ||
            (first.HasKey(k) && first.GetFloat(k) != second.GetFloat(k) &&
             first.GetFloat(k) == first.GetFloat(k))) {
            std::fprintf(stderr, "preference \"%s\" changed in a write and a read\n", k);
            std::abort();
        }
    }
    return 0;
}
