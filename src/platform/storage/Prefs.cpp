#include "platform/storage/Prefs.h"

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/Files.h"

namespace nyx {

// File layout: {"ints": {"qualitysetting": 1}, "floats": {"masterVolume": 0.5}}
Prefs::Prefs(std::string path) : path_(std::move(path)) { Load(); }

void Prefs::Load() {
    auto text = Files::ReadText(path_);
    if (!text) return;  // no preferences yet
    try {
        auto j = nlohmann::json::parse(*text);
        if (!j.is_object()) throw std::runtime_error("not a JSON object");
        if (auto it = j.find("ints"); it != j.end() && it->is_object())
            for (auto& [k, v] : it->items())
                if (v.is_number_integer()) values_[k] = v.get<int>();
        if (auto it = j.find("floats"); it != j.end() && it->is_object())
            for (auto& [k, v] : it->items())
                if (v.is_number()) values_[k] = v.get<float>();
    } catch (const std::exception& e) {
        values_.clear();
        // Keep the damaged file for inspection; the next write starts afresh.
        std::string aside = path_ + ".damaged";
        Files::WriteTextAtomic(aside, *text);
        Log::Error("stored preferences " + path_ + " are damaged (" + e.what() +
                   "); using defaults, the old file is kept as " + aside);
    }
}

int Prefs::GetInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return static_cast<int>(std::get<float>(it->second));
}

float Prefs::GetFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return static_cast<float>(std::get<int>(it->second));
}

void Prefs::SetInt(const std::string& key, int v) {
    values_[key] = v;
    Save();
}
void Prefs::SetFloat(const std::string& key, float v) {
    values_[key] = v;
    Save();
}
void Prefs::DeleteKey(const std::string& key) {
    if (values_.erase(key)) Save();
}

bool Prefs::Save() {
    nlohmann::json ints = nlohmann::json::object(), floats = nlohmann::json::object();
    for (auto& [k, v] : values_) {
        if (auto* i = std::get_if<int>(&v))
            ints[k] = *i;
        else
            floats[k] = std::get<float>(v);
    }
    nlohmann::json j{{"ints", ints}, {"floats", floats}};
    std::string err;
    if (!Files::WriteTextAtomic(path_, j.dump(2) + "\n", &err)) {
        Log::Error("cannot store preferences: " + err);
        return false;
    }
    return true;
}

bool PlayerPrefs::HasKey(const std::string& key) { return Engine::Get().prefs().HasKey(key); }
int PlayerPrefs::GetInt(const std::string& key, int fallback) { return Engine::Get().prefs().GetInt(key, fallback); }
float PlayerPrefs::GetFloat(const std::string& key, float fallback) {
    return Engine::Get().prefs().GetFloat(key, fallback);
}
void PlayerPrefs::SetInt(const std::string& key, int v) { Engine::Get().prefs().SetInt(key, v); }
void PlayerPrefs::SetFloat(const std::string& key, float v) { Engine::Get().prefs().SetFloat(key, v); }
void PlayerPrefs::DeleteKey(const std::string& key) { Engine::Get().prefs().DeleteKey(key); }

}  // namespace nyx
