/*
 * Static calls that pass straight through to the Prefs of whichever engine Engine::Get() returns
 * at that moment. Nothing is cached here, so callers need not hold on to a Prefs object. Stamp
 * goes to Prefs itself, because its counter belongs to the process and not to one engine.
 */
#include "platform/storage/PlayerPrefs.h"

#include "platform/core/Engine.h"
#include "platform/storage/Prefs.h"

namespace nyx {

bool PlayerPrefs::HasKey(const std::string& key) {
    return Engine::Get().prefs().HasKey(key);
}
int PlayerPrefs::GetInt(const std::string& key, int fallback) {
    return Engine::Get().prefs().GetInt(key, fallback);
}
float PlayerPrefs::GetFloat(const std::string& key, float fallback) {
    return Engine::Get().prefs().GetFloat(key, fallback);
}
void PlayerPrefs::SetInt(const std::string& key, int v) {
    Engine::Get().prefs().SetInt(key, v);
}
void PlayerPrefs::SetFloat(const std::string& key, float v) {
    Engine::Get().prefs().SetFloat(key, v);
}
void PlayerPrefs::DeleteKey(const std::string& key) {
    Engine::Get().prefs().DeleteKey(key);
}
std::uint64_t PlayerPrefs::Stamp() {
    return Prefs::Stamp();
}

}  // namespace nyx
