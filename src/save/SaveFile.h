#pragma once
// The one save slot: the file "savedata.json" in the persistent data directory, holding SaveData as
// one compact JSON object whose keys follow the records' field order. Numbers are written in the
// shortest form that reads back to the same 32-bit float. Reading takes the keys in any order,
// leaves missing ones at the records' construction values and skips keys it does not know; a file
// that is not such a document is damaged, and is moved aside rather than overwritten later. So is
// one without the player's and the monster's positions, or with a position outside the world.
#include <cstddef>
#include <string>
#include <string_view>

#include "save/SaveData.h"

namespace nyx {

class SaveFile {
public:
    static constexpr const char* kFileName = "/savedata.json";
    static constexpr const char* kDamagedSuffix = ".damaged";  // then ".damaged-2", ".damaged-3", ...
    static constexpr std::size_t kMaxBytes = 16u << 20;        // a larger file is not a save
    static constexpr int kMaxItemId = 1000000000;              // summoned ids count up to here

    /// The persistent data directory followed by "/savedata.json".
    static std::string Path();
    static bool Exists();

    /// The file's text for a record.
    static std::string ToText(const SaveData& data);
    /// Fills `out` (a fresh record) from a file's text; false with the reason when the text is not a
    /// save document (then `out` is left as it was).
    static bool FromText(std::string_view text, SaveData& out, std::string& error);

    /// Writes the record over the save file in one atomic step: a failed write leaves the old file.
    static bool Write(const SaveData& data, std::string& error);

    enum class ReadResult { Loaded, Missing, Unreadable, Damaged };
    /// Reads the save file into `out`. `error` says why when the result is not Loaded.
    static ReadResult Read(SaveData& out, std::string& error);

    /// Moves the save file aside to the first free name "savedata.json.damaged",
    /// "savedata.json.damaged-2", ... beside it. Returns the new path, or empty with `error`.
    static std::string KeepAside(std::string& error);
};

}  // namespace nyx
