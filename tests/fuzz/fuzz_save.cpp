// The save reader on any text. A text it takes must write back to a file that reads to the same
// record: ToText(FromText(x)) read again gives the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "save/SaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    nyx::SaveData first;
    std::string error;
    if (!nyx::SaveFile::FromText(text, first, error)) {
        if (error.empty()) {
            std::fprintf(stderr, "a refused save gave no reason\n");
            std::abort();
        }
        return 0;
    }
    const std::string written = nyx::SaveFile::ToText(first);
    nyx::SaveData second;
    if (!nyx::SaveFile::FromText(written, second, error)) {
        std::fprintf(stderr, "the written save does not read back: %s\n%s\n", error.c_str(), written.c_str());
        std::abort();
    }
    const std::string again = nyx::SaveFile::ToText(second);
    if (again != written) {
        std::fprintf(stderr, "round trip differs:\n%s\n%s\n", written.c_str(), again.c_str());
        std::abort();
    }
    return 0;
}
