/*
 * Records each message in a bounded history and echoes it to stderr if the echo settings allow.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace nyx {

namespace {
std::deque<Log::Entry>& history() {
    // Built on first use, so static initialisers elsewhere can already log.
    static std::deque<Log::Entry> h;
    return h;
}
LogLevel g_echoLevel = LogLevel::Info;
bool g_echo = true;
constexpr size_t kHistory = 256;
}  // namespace

void Log::Write(LogLevel level, const std::string& msg) {
    auto& h = history();
    h.push_back({level, msg});
    // Drops the oldest entry, keeping at most 256.
    if (h.size() > kHistory) h.pop_front();
    if (g_echo && level >= g_echoLevel) {
        const char* prefix = level == LogLevel::Error     ? "error: "
                             : level == LogLevel::Warning ? "warning: "
                                                          : "";
        std::fprintf(stderr, "%s%s\n", prefix, msg.c_str());
    }
}

// Refers to the live history, so later writes and clears show through it.
const std::deque<Log::Entry>& Log::History() {
    return history();
}
void Log::ClearHistory() {
    history().clear();
}
// Searches only entries still held; older ones have dropped out.
bool Log::Contains(const std::string& needle) {
    for (auto& e : history())
        if (e.text.find(needle) != std::string::npos) return true;
    return false;
}
void Log::SetEchoLevel(LogLevel level) {
    g_echoLevel = level;
}
void Log::SetEcho(bool on) {
    g_echo = on;
}

}  // namespace nyx
