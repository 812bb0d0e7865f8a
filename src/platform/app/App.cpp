/*
 * Runs the program from its command line, either in a window or headless. RunApp parses the
 * arguments into Options, then hands them to RunHeadless or RunDesktop, and both build an Engine,
 * load the first scene and feed console commands to it. Headless runs the commands in a row and
 * steps frames only when one asks to wait; the desktop loop draws frames continuously and takes
 * commands from a queue between them. Options such as the bot become ordinary commands, so both
 * paths share one way of driving the game.
 */
#include "platform/app/App.h"

#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/app/AppTools.h"
#include "platform/app/Console.h"
#include "platform/app/Display.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/storage/Files.h"

namespace nyx {

namespace {

constexpr const char* kFirstScene = "MainMenu";
constexpr double kFrameSeconds = 1.0 / 60.0;  // the desktop loop's frame budget

struct Options {
    bool headless = false;
    std::string dataDir;
    // A negative value means not given; RunHeadless then starts from the system clock.
    double clockMs = -1;
    std::optional<std::uint32_t> seed;
    std::vector<std::string> commands;
    bool bot = false;
    int games = 1;
    std::string botReport;
};

void PrintUsage() {
    std::fprintf(
        stderr,
        "usage:\n"
        "  nyxmoor                       play\n"
        "  nyxmoor --headless [--data-dir DIR] [--clock-ms MS] [--exec \"cmd; cmd\"] [--script FILE]\n"
        "  nyxmoor --headless --bot [--clock-ms MS] [--games N] [--bot-report FILE]\n"
        "  --seed N (either way): random draws seeded from N (0 to 4294967295), not from the clock\n"
        "%s",
        AppTools::Usage().c_str());
}

/// Parses the command line; returns an exit status when the program should stop right away.
std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the option and moves i past it, so the loop does not read the
        // value as an option of its own.
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) throw std::runtime_error(a + " needs " + what);
            return argv[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--data-dir") {
            o.dataDir = value("a directory");
        } else if (a == "--clock-ms") {
            std::string v = value("a number of milliseconds");
            char* end = nullptr;
            o.clockMs = std::strtod(v.c_str(), &end);
            // A non-zero *end means text was left over, as in "12ms". The finite check is needed
            // because strtod also accepts "inf" and "nan".
            if (v.empty() || *end || !std::isfinite(o.clockMs) || o.clockMs < 0)
                throw std::runtime_error("--clock-ms needs a number of milliseconds, got \"" + v + "\"");
        } else if (a == "--seed") {
            std::string v = value("a whole number from 0 to 4294967295");
            char* end = nullptr;
            errno = 0;
            unsigned long long n = std::strtoull(v.c_str(), &end, 10);
            // The first character must be a digit because strtoull skips leading spaces and
            // accepts a minus sign, turning "-1" into a huge number. ERANGE catches values too
            // large even for the 64-bit parse.
            if (v.empty() || v[0] < '0' || v[0] > '9' || *end || errno == ERANGE || n > 0xFFFFFFFFull)
                throw std::runtime_error("--seed needs a whole number from 0 to 4294967295, got \"" + v +
                                         "\"");
            o.seed = static_cast<std::uint32_t>(n);
        } else if (a == "--exec") {
            // Commands from --exec and --script go into one list, so they run in the order given
            // on the command line.
            for (auto& c : Console::SplitScript(value("commands")))
                o.commands.push_back(c);
        } else if (a == "--script") {
            std::string path = value("a file");
            auto text = Files::ReadText(path);
            if (!text) throw std::runtime_error("cannot read the script " + path);
            for (auto& c : Console::SplitScript(*text))
                o.commands.push_back(c);
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--games") {
            std::string v = value("a number of games");
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || n < 1 || n > 100000)
                throw std::runtime_error("--games needs a whole number of at least 1, got \"" + v + "\"");
            o.games = static_cast<int>(n);
        } else if (a == "--bot-report") {
            o.botReport = value("a file");
        } else if (a == "--help" || a == "-h") {
            PrintUsage();
            return 0;
        } else if (const AppTools::Handler* tool = AppTools::Find(a)) {
            // A tool takes over the rest of the command line. The arguments after its name go to
            // it unparsed, and its result becomes the exit status.
            std::vector<std::string> rest(argv + i + 1, argv + argc);
            return (*tool)(rest);
        } else {
            throw std::runtime_error("unknown option \"" + a + "\"");
        }
    }
    // Checked after the loop so the order of the options does not matter.
    if (o.bot) {
        if (!o.headless)
            throw std::runtime_error("--bot needs --headless (in the window, use the console's bot play)");
        // The name is put between quotes in the command below, so a quote inside it would end the
        // argument early.
        if (o.botReport.find('"') != std::string::npos)
            throw std::runtime_error("--bot-report: the file name has a quote");
        // For example, --games 3 --bot-report out.txt appends: bot run 3 "out.txt". It follows any
        // --exec or --script commands, which can therefore set things up first.
        o.commands.push_back("bot run " + std::to_string(o.games) +
                             (o.botReport.empty() ? std::string() : " \"" + o.botReport + "\""));
        o.commands.push_back("bot verdict");
    } else if (o.games != 1 || !o.botReport.empty()) {
        throw std::runtime_error("--games and --bot-report go with --bot");
    }
    return std::nullopt;
}

/// Resident and peak resident memory of this process in kB (0 where the system does not say).
std::pair<long, long> ResidentKb() {
    long rss = 0, peak = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            // sscanf leaves its target alone when the line does not start with the label, so each
            // value is set by its own line and otherwise stays 0.
            std::sscanf(line, "VmRSS: %ld", &rss);
            std::sscanf(line, "VmHWM: %ld", &peak);
        }
        std::fclose(f);
    }
    return {rss, peak};
}

void LoadFirstScene(Engine& engine) {
    std::string error;
    engine.scenes().LoadNow(kFirstScene, error);  // a failure is logged by the scene manager
}

int RunHeadless(const Options& o) {
    Log::SetEchoLevel(LogLevel::Warning);
    EngineOptions eo;
    eo.headless = true;
    eo.dataDir = o.dataDir;
    // The same start value goes to the engine options and to the virtual clock, so the two agree.
    // A fixed --clock-ms makes that start repeatable between runs.
    double start =
        o.clockMs >= 0
            ? o.clockMs
            : std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch())
                  .count();
    eo.clockStartMs = start;
    eo.seed = o.seed;
    Engine engine(eo, std::make_unique<VirtualClock>(start));
    LoadFirstScene(engine);

    long frames = 0;
    double frameSeconds = 0;
    // Steps up to n frames, stopping early when the engine wants to quit. Only this loop is timed,
    // so loading and the commands themselves do not count in the frame rate reported at the end.
    auto run = [&](int n) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < n && !engine.quitRequested(); ++i)
            engine.Frame();
        frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        frames += n;
    };
    int status = 0;
    for (const std::string& line : o.commands) {
        CommandResult r = Console::Execute(line);
        // A malformed command ends the run with status 2, while a failed one sets status 1 and
        // lets the following commands run. A later success does not clear the 1.
        if (r.status == CommandResult::Status::Malformed) {
            std::fprintf(stderr, "nyxmoor: malformed command: %s\n", r.line.c_str());
            status = 2;
            break;
        }
        if (r.status == CommandResult::Status::Failed) {
            std::fprintf(stderr, "nyxmoor: %s\n", r.line.c_str());
            status = 1;
            continue;
        }
        if (!r.line.empty()) std::printf("%s\n", r.line.c_str());
        // Flushed per command, so a reader on a pipe sees each result before the frames that
        // follow it.
        std::fflush(stdout);
        if (r.quit || engine.quitRequested()) break;
        if (r.waitFrames > 0) run(r.waitFrames);
        // Waiting time is turned into frames at 60 per second: 1.5 seconds become 90 frames.
        if (r.waitSeconds > 0) run(static_cast<int>(std::lround(r.waitSeconds * 60.0)));
        // The condition is tested before the first batch and then after each 60 frames, so it may
        // have been true for up to 59 frames before the wait ends.
        while (r.until && !r.until() && !engine.quitRequested())
            run(60);
    }
    if (frames > 0) {
        auto [rss, peak] = ResidentKb();
        // The summary goes to stderr, apart from the command results printed on stdout.
        std::fprintf(stderr,
                     "headless: %ld frames in %.3f s (%.0f frames/s); resident %.1f MB, peak %.1f MB\n",
                     frames, frameSeconds, frameSeconds > 0 ? frames / frameSeconds : 0.0, rss / 1024.0,
                     peak / 1024.0);
    }
    return status;
}

/// The desktop console: backquote opens it, Enter runs the line, Escape closes it.
class DesktopConsole {
public:
    // Text input stays on for the whole run: SDL turns the keys that arrive in one batch into text
    // only when it is on by then, so switching it on with the backquote lost (and let through to
    // the game) the letters typed right after it.
    DesktopConsole() { SDL_StartTextInput(); }
    bool open() const { return open_; }
    static constexpr int kScrollLines = 10;
    /// Returns true when the event was the console's.
    bool Handle(const SDL_Event& e, std::deque<std::string>& queue) {
        // Tested before the open check, since this key must also work while the console is closed.
        // Either way the typed line is dropped.
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_BACKQUOTE) {
            open_ = !open_;
            line_.clear();
            Console::SetOverlay(open_, line_);
            return true;
        }
        if (!open_) return false;
        if (e.type == SDL_TEXTINPUT) {
            // Text input also delivers the backquote that opened the console as a character, so it
            // is filtered out here.
            for (const char* p = e.text.text; *p; ++p)
                if (*p != '`') line_ += *p;
        } else if (e.type == SDL_KEYDOWN) {
            if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
                // The commands are only queued here. RunDesktop executes them after the pending
                // events are handled, behind whatever is already waiting.
                for (auto& c : Console::SplitScript(line_))
                    queue.push_back(c);
                Console::AddHistory("> " + line_);
                Console::SetOverlayScroll(0);
                line_.clear();
            } else if (e.key.keysym.sym == SDLK_BACKSPACE && !line_.empty()) {
                line_.pop_back();
            } else if (e.key.keysym.sym == SDLK_PAGEUP || e.key.keysym.sym == SDLK_PAGEDOWN) {
                // Scroll back through long output (the renderer keeps it in range).
                int step = e.key.keysym.sym == SDLK_PAGEUP ? kScrollLines : -kScrollLines;
                Console::SetOverlayScroll(Console::overlayScroll() + step);
            } else if (e.key.keysym.sym == SDLK_ESCAPE) {
                open_ = false;
            }
        } else if (e.type != SDL_KEYUP && e.type != SDL_TEXTEDITING) {
            return false;  // pointer events still reach the game
        }
        Console::SetOverlay(open_, line_);
        return true;
    }

private:
    bool open_ = false;
    std::string line_;
};

int RunDesktop(const Options& o) {
    // The window is opened before the engine is built, so a failure can return before there is
    // anything to tear down.
    if (!Display::Open("Nyxmoor", 1280, 720, false)) {
        std::fprintf(stderr, "nyxmoor: no window could be opened (see above); try --headless\n");
        return 1;
    }
    EngineOptions eo;
    eo.headless = false;
    eo.dataDir = o.dataDir;
    eo.seed = o.seed;
    int exitStatus = 0;
    {
        // The inner block destroys the engine and the console before Display::Close and SDL_Quit
        // run, so the engine's cleanup still has the window and SDL.
        Engine engine(eo, std::make_unique<RealClock>());
        LoadFirstScene(engine);
        std::deque<std::string> queue(o.commands.begin(), o.commands.end());
        DesktopConsole console;
        // The queue resumes when the time, the frame count and the waitFor condition all allow it.
        // The zeros and the empty function let the first command run at once.
        double holdUntil = 0;  // unscaled seconds
        std::uint64_t holdFrame = 0;
        std::function<bool()> waitFor;  // a command's condition that holds the rest of the queue
        bool running = true;
        while (running && !engine.quitRequested()) {
            auto frameStart = std::chrono::steady_clock::now();
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_QUIT) running = false;
                // Handled before the console sees the event, so Alt+Enter toggles full screen
                // without running the typed line.
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_RETURN &&
                    (e.key.keysym.mod & KMOD_ALT)) {
                    Display::ToggleFullscreen();
                    continue;
                }
                // The console gets first pick of the events; what it declines goes on to the
                // display's dispatcher.
                if (console.Handle(e, queue)) continue;
                Display::Dispatch(e);
            }
            // Console commands, in order; a wait holds the rest of the queue.
            if (waitFor && waitFor()) waitFor = nullptr;
            while (!waitFor && !queue.empty() && Time::unscaledTimeDouble() >= holdUntil &&
                   Time::frameCount() >= holdFrame) {
                std::string line = queue.front();
                queue.pop_front();
                CommandResult r = Console::Execute(line);
                if (r.status == CommandResult::Status::Failed) {
                    std::fprintf(stderr, "nyxmoor: %s\n", r.line.c_str());
                    Console::AddHistory(r.line);
                    // Failures affect the exit status only when the program was started with
                    // commands and the console is closed. A failure does not replace an earlier
                    // status, whereas a malformed command below sets 2 over a 1.
                    if (!o.commands.empty() && console.open() == false && exitStatus == 0) exitStatus = 1;
                    continue;
                }
                if (r.status == CommandResult::Status::Malformed) {
                    std::fprintf(stderr, "nyxmoor: malformed command: %s\n", r.line.c_str());
                    Console::AddHistory("error: " + r.line);
                    if (!o.commands.empty() && console.open() == false) exitStatus = 2;
                    continue;
                }
                if (!r.line.empty()) {
                    std::printf("%s\n", r.line.c_str());
                    std::fflush(stdout);
                    Console::AddHistory(r.line);
                }
                if (r.quit) running = false;
                // Waits are stored as absolute targets: a 2 second wait at time 10 holds the queue
                // until 12, while frames keep running.
                if (r.waitSeconds > 0) holdUntil = Time::unscaledTimeDouble() + r.waitSeconds;
                if (r.waitFrames > 0)
                    holdFrame = Time::frameCount() + static_cast<std::uint64_t>(r.waitFrames);
                if (r.until) waitFor = r.until;
                // Leaves the queue as soon as a wait begins, so the next command sees the frames
                // it was meant to wait for.
                if (r.waitSeconds > 0 || r.waitFrames > 0 || r.until || !running) break;
            }
            // A quit from an event or a command ends the loop here, without one more frame.
            if (!running) break;
            engine.Frame();
            Display::Swap();
            // Without vertical sync (offscreen, some drivers) the loop would spin as fast as it
            // can; hold it at the display rate the game is tuned for.
            double spent =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
            // The time spent covers events, commands and drawing: after 10 ms of work the loop
            // sleeps for about 6.7 ms, and after more than 16.7 ms not at all.
            if (spent < kFrameSeconds)
                std::this_thread::sleep_for(std::chrono::duration<double>(kFrameSeconds - spent));
        }
    }
    Display::Close();
    SDL_Quit();
    return exitStatus;
}

}  // namespace

int RunApp(int argc, char** argv) {
    Options o;
    try {
        // A status here means the work is already done, as with --help or a tool, so no engine is
        // created.
        if (auto status = ParseOptions(argc, argv, o)) return *status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "nyxmoor: %s\n", e.what());
        PrintUsage();
        // Bad arguments give status 2, the same value a malformed command gives. The runs below
        // are outside the try block, so their exceptions are not reported as usage errors.
        return 2;
    }
    return o.headless ? RunHeadless(o) : RunDesktop(o);
}

}  // namespace nyx
