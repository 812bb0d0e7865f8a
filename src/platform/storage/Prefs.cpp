/*
 * Holds the preferences in one in-memory map, filled from the file at construction and written
 * back whole after each change. A key has a single value, either int or float, and the getters
 * convert when asked for the other kind. A file that cannot be read or parsed is set aside and the
 * map starts empty, so callers get their fallbacks. A process-wide counter tells readers when
 * values they have cached may be out of date.
 */
#include "platform/storage/Prefs.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/storage/Files.h"

namespace nyx {

namespace {
// Shared by all Prefs objects, so a new one changes it too. It starts at 1, which leaves 0 free
// for a reader that has cached nothing yet.
std::atomic<std::uint64_t> g_prefsStamp{1};
}  // namespace

// File layout: {"ints": {"qualitysetting": 1}, "floats": {"masterVolume": 0.5}}
Prefs::Prefs(std::string path) : path_(std::move(path)) {
    ++g_prefsStamp;
    Load();
}

void Prefs::Load() {
    if (!Files::Present(path_)) return;  // no preferences yet
    std::string problem;
    std::string why;
    auto text = Files::ReadText(path_, &why, kMaxBytes);
    if (!text) {
        problem = "cannot be read (" + why + ")";
    } else {
        try {
            auto j = nlohmann::json::parse(*text);
            if (!j.is_object()) throw std::runtime_error("not a JSON object");
            if (auto it = j.find("ints"); it != j.end() && it->is_object())
                for (auto& [k, v] : it->items()) {
                    if (!v.is_number_integer()) continue;
                    // The parser stores non-negative integers as unsigned, so they are compared as
                    // unsigned: 18446744073709551615 read as int64 would become -1 and pass the
                    // range test.
                    if (v.is_number_unsigned()
                            ? v.get<std::uint64_t>() > INT_MAX
                            : v.get<std::int64_t>() < INT_MIN || v.get<std::int64_t>() > INT_MAX) {
                        Log::Warning("stored preferences " + path_ + ": \"" + k +
                                     "\" is out of range; ignored");
                        continue;
                    }
                    values_[k] = v.get<int>();
                }
            // Read after the ints, so a key present in both sections ends up as a float.
            if (auto it = j.find("floats"); it != j.end() && it->is_object())
                for (auto& [k, v] : it->items()) {
                    if (!v.is_number()) continue;
                    double d = v.get<double>();
                    // The test is negated so that NaN would fail it as well. 1e39 is a valid
                    // double but exceeds the largest float, about 3.4e38, and is skipped.
                    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) {
                        Log::Warning("stored preferences " + path_ + ": \"" + k +
                                     "\" is out of range; ignored");
                        continue;
                    }
                    values_[k] = static_cast<float>(d);
                }
        } catch (const std::exception& e) {
            problem = std::string("are damaged (") + e.what() + ")";
        }
    }
    if (problem.empty()) return;
    // The exception may have come after some entries were stored; dropping them avoids a mix of
    // stored values and defaults.
    values_.clear();
    // The file is moved aside, never overwritten: the next write starts afresh beside it.
    std::string err;
    std::string aside = Files::KeepAside(path_, ".damaged", err);
    Log::Error("stored preferences " + path_ + " " + problem + "; using defaults" +
               (aside.empty() ? " (" + err + ")" : ", the old file is kept as " + aside));
}

int Prefs::GetInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    // The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int>(std::get<float>(it->second));
}

float Prefs::GetFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return static_cast<float>(std::get<int>(it->second));
}

void Prefs::SetInt(const std::string& key, int v) {
    ++g_prefsStamp;
    // Replaces the kind as well as the value: a key that held a float moves to "ints" at the next
    // save.
    values_[key] = v;
    Save();
}
void Prefs::SetFloat(const std::string& key, float v) {
    ++g_prefsStamp;
    values_[key] = v;
    Save();
}
void Prefs::DeleteKey(const std::string& key) {
    ++g_prefsStamp;
    // Deleting an absent key leaves the file untouched.
    if (values_.erase(key)) Save();
}

bool Prefs::Save() {
    // Both start as objects so that an empty section is written as {} and not as null.
    nlohmann::json ints = nlohmann::json::object(), floats = nlohmann::json::object();
    for (auto& [k, v] : values_) {
        if (auto* i = std::get_if<int>(&v))
            ints[k] = *i;
        else
            floats[k] = std::get<float>(v);
    }
    nlohmann::json j{{"ints", ints}, {"floats", floats}};
    std::string err;
    // On failure the map keeps the new values, and the next Save writes all of them again.
    if (!Files::WriteTextAtomic(path_, j.dump(2) + "\n", &err)) {
        Log::Error("cannot store preferences: " + err);
        return false;
    }
    return true;
}

std::uint64_t Prefs::Stamp() {
    return g_prefsStamp;
}

}  // namespace nyx
