#pragma once
// The console: one command table for the desktop console (backquote key) and the headless runner.
// Subsystems add their commands from static initialisers with NYX_CONSOLE_COMMAND and their part
// of the `state` line with NYX_STATE_PROVIDER.
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace nyx {

using Json = nlohmann::ordered_json;

struct CommandResult {
    /// Malformed: the line itself is wrong (exit status 2, the run stops). Failed: a well-formed
    /// command could not do its work (exit status 1); `line` says why.
    enum class Status { Ok, Malformed, Failed };
    Status status = Status::Ok;
    std::string line;        // printed on stdout when not empty (one line at most)
    double waitSeconds = 0;  // run this much game time before the next command
    int waitFrames = 0;      // or this many frames
    bool quit = false;
    std::function<bool()> until;  // when set, run frames until it returns true

    static CommandResult Ok(std::string line = {}) { return With(Status::Ok, std::move(line)); }
    static CommandResult Malformed(std::string why) { return With(Status::Malformed, std::move(why)); }
    static CommandResult Failed(std::string why) { return With(Status::Failed, std::move(why)); }
    static CommandResult With(Status s, std::string line) {
        CommandResult r;
        r.status = s;
        r.line = std::move(line);
        return r;
    }
    static CommandResult Frames(int n) {
        CommandResult r;
        r.waitFrames = n;
        return r;
    }
    static CommandResult Seconds(double s) {
        CommandResult r;
        r.waitSeconds = s;
        return r;
    }
};

using CommandArgs = std::vector<std::string>;
using CommandHandler = std::function<CommandResult(const CommandArgs& args)>;

class Console {
public:
    /// Adds (or replaces) a command; `usage` is shown when the command is malformed.
    static void Register(const std::string& name, const std::string& usage, CommandHandler handler);
    /// Adds a part of the `state` line. Providers run in ascending `order`, then by name.
    static void AddStateProvider(int order, const std::string& name, std::function<void(Json&)> fn);

    /// Parses and runs one command line.
    static CommandResult Execute(const std::string& line);
    /// Splits a script (";" or newlines; "#" starts a comment) into command lines.
    static std::vector<std::string> SplitScript(const std::string& text);
    static std::vector<std::string> Tokenize(const std::string& line);
    /// The `state` document.
    static Json State();

    // Argument helpers for handlers; they throw CommandError with a clear message.
    static float ParseFloat(const std::string& s, const char* what);
    static int ParseInt(const std::string& s, const char* what);

    /// Lines shown by the desktop console (output and echoed commands).
    static const std::vector<std::string>& History();
    static void AddHistory(const std::string& line);
    /// The desktop console overlay (backquote key): whether it is open and the line being typed.
    static bool overlayOpen();
    static const std::string& overlayLine();
    static void SetOverlay(bool open, const std::string& line);
    /// How many wrapped lines the desktop console is scrolled back from its last line.
    static int overlayScroll();
    static void SetOverlayScroll(int lines);
};

/// Thrown by argument helpers; the console turns it into a malformed-command result.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Reads X Y Z at `args[first]`: a position the player or the monster may be put at, inside the
/// active level's extent (PhysicsWorld::LevelBounds). Throws CommandError with the reason.
Vector3 ParseLevelPosition(const CommandArgs& args, size_t first);

/// Converts engine values to the `state` notation.
Json ToJson(float x, float y, float z);

struct ConsoleCommandRegistrar {
    ConsoleCommandRegistrar(const char* name, const char* usage, CommandHandler h) {
        Console::Register(name, usage, std::move(h));
    }
};
struct StateProviderRegistrar {
    StateProviderRegistrar(int order, const char* name, std::function<void(Json&)> fn) {
        Console::AddStateProvider(order, name, std::move(fn));
    }
};

}  // namespace nyx

#define NYX_CC_CONCAT_INNER(a, b) a##b
#define NYX_CC_CONCAT(a, b) NYX_CC_CONCAT_INNER(a, b)
/// NYX_CONSOLE_COMMAND("give", "give TYPE [N]", [](const nyx::CommandArgs& a) { ... });
#define NYX_CONSOLE_COMMAND(name, usage, ...) \
    static ::nyx::ConsoleCommandRegistrar NYX_CC_CONCAT(nyx_cmd_, __LINE__)(name, usage, __VA_ARGS__)
/// NYX_STATE_PROVIDER(30, "inventory", [](nyx::Json& root) { root["inventory"] = ...; });
#define NYX_STATE_PROVIDER(order, name, ...) \
    static ::nyx::StateProviderRegistrar NYX_CC_CONCAT(nyx_state_, __LINE__)(order, name, __VA_ARGS__)
