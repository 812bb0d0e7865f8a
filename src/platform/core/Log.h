#pragma once
// The engine's log: messages go to stderr and are kept in a short history that tests can read.
#include <deque>
#include <string>

namespace nyx {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void Info(const std::string& msg) { Write(LogLevel::Info, msg); }
    static void Warning(const std::string& msg) { Write(LogLevel::Warning, msg); }
    static void Error(const std::string& msg) { Write(LogLevel::Error, msg); }
    static void Write(LogLevel level, const std::string& msg);

    struct Entry {
        LogLevel level;
        std::string text;
    };
    static const std::deque<Entry>& History();
    static void ClearHistory();
    /// True when a message containing `needle` was logged since the last clear.
    static bool Contains(const std::string& needle);
    /// Lowest level printed to stderr (headless runs print warnings and errors only).
    static void SetEchoLevel(LogLevel level);
    static void SetEcho(bool on);
};

}  // namespace nyx
