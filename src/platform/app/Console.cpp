/*
 * Turns text into command calls. SplitScript cuts a script into lines; Execute tokenizes one line,
 * looks up its first word and runs the handler, turning standard exceptions into a malformed
 * result. The engine's own commands at the end enter the table through static registrar objects
 * during static initialisation. State builds a JSON document from engine values, then lets the
 * sorted providers add to it. The tables, history and overlay values are process-wide and
 * unlocked, so calls must not overlap across threads.
 */
#include "platform/app/Console.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WorldLimits.h"

namespace nyx {

namespace {
struct Command {
    std::string usage;
    CommandHandler handler;
};
// Created on first call, because registrars in other files may run before this file's own statics
// are initialised.
std::map<std::string, Command>& commands() {
    static std::map<std::string, Command> c;
    return c;
}
struct Provider {
    int order;
    std::string name;
    std::function<void(Json&)> fn;
};
std::vector<Provider>& providers() {
    static std::vector<Provider> p;
    return p;
}
std::vector<std::string>& history() {
    static std::vector<std::string> h;
    return h;
}
// The full command table of the game. A command listed here whose subsystem has not registered a
// handler answers "not available yet" instead of failing the run.
const std::set<std::string>& knownCommands() {
    static const std::set<std::string> k{"scene",   "newgame",  "continue", "wait",       "frames",
                                         "press",   "release",  "click",    "slider",     "key",
                                         "touch",   "joystick", "teleport", "look",       "give",
                                         "monster", "save",     "state",    "screenshot", "quit"};
    return k;
}
}  // namespace

void Console::Register(const std::string& name, const std::string& usage, CommandHandler handler) {
    commands()[name] = Command{usage, std::move(handler)};
}

void Console::AddStateProvider(int order, const std::string& name, std::function<void(Json&)> fn) {
    auto& p = providers();
    // Dropping the entry of the same name first makes a repeated registration a replacement, even
    // when its order differs. Names therefore stay unique, and the sort below has no ties.
    p.erase(std::remove_if(p.begin(), p.end(), [&](const Provider& x) { return x.name == name; }), p.end());
    p.push_back({order, name, std::move(fn)});
    std::stable_sort(p.begin(), p.end(), [](const Provider& a, const Provider& b) {
        return a.order != b.order ? a.order < b.order : a.name < b.name;
    });
}

// Quotes toggle a mode and are dropped, so they may sit inside a word: `a "b c"d` gives `a` and `b
// cd`. There is no escape for a quote character.
std::vector<std::string> Console::Tokenize(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false, any = false;
    for (char ch : line) {
        if (ch == '"') {
            quoted = !quoted;
            // Marks a token as started even if no character follows, so `""` yields an empty
            // argument instead of vanishing.
            any = true;
        } else if (!quoted && (ch == ' ' || ch == '\t' || ch == '\r')) {
            if (any) out.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += ch;
            any = true;
        }
    }
    if (quoted) throw CommandError("unterminated quote");
    if (any) out.push_back(cur);
    return out;
}

// Quote characters stay in the pieces because Tokenize interprets them later; here they only
// shield `;` and `#`. For example `wait 1; scene "a;b" # x` gives `wait 1` and `scene "a;b"`.
std::vector<std::string> Console::SplitScript(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false, comment = false;
    auto flush = [&] {
        // Trims both ends; a piece of blanks alone is dropped, so empty lines and doubled
        // semicolons produce no command.
        size_t a = cur.find_first_not_of(" \t\r");
        if (a != std::string::npos) {
            size_t b = cur.find_last_not_of(" \t\r");
            out.push_back(cur.substr(a, b - a + 1));
        }
        cur.clear();
    };
    for (char ch : text) {
        if (ch == '\n') {
            comment = false;
            // A quote never spans lines: an unclosed one spoils only its own line, which Tokenize
            // then rejects, and the next line is split normally.
            quoted = false;
            flush();
            continue;
        }
        if (comment) continue;
        if (ch == '"') quoted = !quoted;
        if (!quoted && ch == '#') {
            comment = true;
            continue;
        }
        if (!quoted && ch == ';') {
            flush();
            continue;
        }
        cur += ch;
    }
    flush();
    return out;
}

float Console::ParseFloat(const std::string& s, const char* what) {
    float v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character it cannot use, so the end check rejects `1.5x`. It
    // also accepts `inf` and `nan`, which the isfinite test keeps out of game values.
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v))
        throw CommandError(std::string(what) + " must be a number, got \"" + s + "\"");
    return v;
}

int Console::ParseInt(const std::string& s, const char* what) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // `3.5` stops at the dot and fails the end check; a value too large for int sets ec. Both are
    // reported as the same error.
    if (ec != std::errc() || p != s.data() + s.size())
        throw CommandError(std::string(what) + " must be a whole number, got \"" + s + "\"");
    return v;
}

CommandResult Console::Execute(const std::string& line) {
    std::vector<std::string> tokens;
    try {
        tokens = Tokenize(line);
    } catch (const CommandError& e) {
        // No command name is known yet, so the message quotes the whole line.
        return CommandResult::Malformed(std::string("\"") + line + "\": " + e.what());
    }
    // A blank line counts as success, not as an unknown command.
    if (tokens.empty()) return CommandResult::Ok();
    std::string name = tokens.front();
    CommandArgs args(tokens.begin() + 1, tokens.end());
    auto it = commands().find(name);
    if (it == commands().end()) {
        if (knownCommands().count(name)) return CommandResult::Ok(name + ": not available yet");
        return CommandResult::Malformed("unknown command \"" + name + "\"");
    }
    try {
        return it->second.handler(args);
    } catch (const CommandError& e) {
        // Must come before the std::exception clause, which would also catch CommandError. Only
        // argument errors get the usage text; other exceptions report just their message.
        return CommandResult::Malformed(name + ": " + e.what() + " (usage: " + it->second.usage + ")");
    } catch (const std::exception& e) {
        return CommandResult::Malformed(name + ": " + e.what());
    }
}

Vector3 ParseLevelPosition(const CommandArgs& a, size_t first) {
    // Demands exactly three values after `first`, so trailing arguments are an error as well.
    if (a.size() != first + 3)
        throw CommandError("expected X Y Z, got " + std::to_string(a.size() - first) + " number(s)");
    Vector3 p{Console::ParseFloat(a[first], "X"), Console::ParseFloat(a[first + 1], "Y"),
              Console::ParseFloat(a[first + 2], "Z")};
    PhysicsWorld* world = PhysicsWorld::Active();
    // With no active physics world, the limits come from kMaxCoordinate instead of the level.
    Bounds level =
        world ? world->LevelBounds() : Bounds(Vector3{}, Vector3::one() * (2 * WorldLimits::kMaxCoordinate));
    if (!level.Contains(p)) {
        auto range = [&](int i) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.1f to %.1f", level.min()[i], level.max()[i]);
            return std::string(buf);
        };
        throw CommandError("the point lies outside the level (x " + range(0) + ", y " + range(1) + ", z " +
                           range(2) + ")");
    }
    return p;
}

Json ToJson(float x, float y, float z) {
    return Json::array({x, y, z});
}

// ordered_json keeps insertion order, so the engine's four keys precede what the providers add.
// Providers share one root object, and one that assigns an existing key overwrites its value.
Json Console::State() {
    Json root = Json::object();
    Scene& s = SceneManager::Active();
    root["scene"] = s.name();
    root["frame"] = Time::frameCount();
    root["time"] = Time::time();
    root["timeScale"] = Time::timeScale();
    for (auto& p : providers())
        p.fn(root);
    return root;
}

const std::vector<std::string>& Console::History() {
    return history();
}
void Console::AddHistory(const std::string& line) {
    auto& h = history();
    h.push_back(line);
    // Keeps the newest 200 lines: the 201st push drops the oldest. Indices into the history
    // therefore shift once it is full.
    if (h.size() > 200) h.erase(h.begin());
}

namespace {
bool g_overlayOpen = false;
std::string g_overlayLine;
int g_overlayScroll = 0;
}  // namespace
bool Console::overlayOpen() {
    return g_overlayOpen;
}
const std::string& Console::overlayLine() {
    return g_overlayLine;
}
void Console::SetOverlay(bool open, const std::string& line) {
    g_overlayOpen = open;
    g_overlayLine = line;
}
int Console::overlayScroll() {
    return g_overlayScroll;
}
void Console::SetOverlayScroll(int lines) {
    // Negative requests stop at 0, the last line. There is no upper limit here, since the number
    // of wrapped lines is not known to this code.
    g_overlayScroll = std::max(0, lines);
}

// ---- The engine's own commands ----------------------------------------------------------------

namespace {
// Throws instead of returning a status, so Execute adds the command's name and usage to the
// message.
void ExpectArgs(const CommandArgs& a, size_t n) {
    if (a.size() != n)
        throw CommandError("expected " + std::to_string(n) + " argument" + (n == 1 ? "" : "s") + ", got " +
                           std::to_string(a.size()));
}
}  // namespace

NYX_CONSOLE_COMMAND("scene", "scene NAME", [](const CommandArgs& a) {
    ExpectArgs(a, 1);
    // An unknown name throws and becomes Malformed, while a known scene that cannot start returns
    // Failed below. The two lead to different exit statuses.
    if (!SceneManager::HasSource(a[0])) throw CommandError("no scene named \"" + a[0] + "\"");
    std::string error;
    if (!Engine::Get().scenes().LoadNow(a[0], error))
        return CommandResult::Failed("scene " + a[0] + " not started: " + error);
    return CommandResult::Ok();
});

NYX_CONSOLE_COMMAND("wait", "wait SECONDS", [](const CommandArgs& a) {
    ExpectArgs(a, 1);
    float s = Console::ParseFloat(a[0], "SECONDS");
    // Zero is accepted and asks for no waiting. The handler itself does not wait; it returns the
    // time for the caller to run.
    if (s < 0) throw CommandError("SECONDS must not be negative");
    return CommandResult::Seconds(s);
});

NYX_CONSOLE_COMMAND("frames", "frames N", [](const CommandArgs& a) {
    ExpectArgs(a, 1);
    int n = Console::ParseInt(a[0], "N");
    if (n < 0) throw CommandError("N must not be negative");
    return CommandResult::Frames(n);
});

NYX_CONSOLE_COMMAND("state", "state", [](const CommandArgs& a) {
    ExpectArgs(a, 0);
    // dump() without an indent writes the document on a single line, as the result's `line`
    // requires.
    return CommandResult::Ok(Console::State().dump());
});

NYX_CONSOLE_COMMAND("quit", "quit", [](const CommandArgs& a) {
    ExpectArgs(a, 0);
    // Status stays Ok; the flag merely asks the caller to stop.
    CommandResult r;
    r.quit = true;
    return r;
});

}  // namespace nyx
