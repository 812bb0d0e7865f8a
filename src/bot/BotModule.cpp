/*
 * Ties the bot to the engine and the console. The module is registered at start-up, Input advances
 * the bot once per call, and the commands find the module through Current. Start installs a
 * callback that counts each reported game and writes it out; the verdict command and the state
 * provider read those counts later. A finished or stopped bot stays owned until the next Start, so
 * its results remain readable.
 */
#include "bot/BotModule.h"

#include <cstdio>

#include "platform/app/Console.h"

namespace nyx {

namespace {
// The static instance below registers the module from its constructor, during static
// initialization, so no other code has to call in.
struct Registrar {
    Registrar() {
        // Before the input module (10), so what the bot presses this frame is applied this frame.
        EngineModules::Register("bot", 8, [](Engine&) { return std::make_unique<BotModule>(); });
    }
} registrar;

// Turns a missing engine or module into a command error, so the command code can use the reference
// unchecked.
BotModule& Module() {
    BotModule* m = BotModule::Current();
    if (!m) throw CommandError("the bot is not part of this engine");
    return *m;
}
}  // namespace

BotModule* BotModule::Current() {
    Engine* e = Engine::Current();
    return e ? e->module<BotModule>() : nullptr;
}

void BotModule::Input() {
    if (bot_ && !bot_->finished()) bot_->Tick();
}

// The old bot is stopped before the path and counts are replaced, so anything it reports while
// stopping stays out of the new run's counts.
void BotModule::Start(Bot::Options o, const std::string& reportPath) {
    if (bot_) bot_->Stop();
    bot_ = std::make_unique<Bot>(o);
    reportPath_ = reportPath;
    lost_ = played_ = 0;
    bot_->onReport = [this](const BotGameReport& r) {
        ++played_;
        if (!r.won) ++lost_;
        std::string line = r.ToJsonLine();
        std::printf("%s\n", line.c_str());
        // Flushed per game, so a reader of piped output sees each line as it comes.
        std::fflush(stdout);
        Console::AddHistory(line);
        if (!reportPath_.empty()) {
            // One line appended per game, flushed at once, so a report survives a run cut short.
            std::FILE* f = std::fopen(reportPath_.c_str(), "a");
            if (!f || std::fprintf(f, "%s\n", line.c_str()) < 0 || std::fclose(f) != 0)
                std::fprintf(stderr, "bot: cannot write the report %s\n", reportPath_.c_str());
        }
    };
}

void BotModule::Stop() {
    if (bot_) bot_->Stop();
}

NYX_CONSOLE_COMMAND("bot", "bot play [GAMES] | bot stop | bot run GAMES [REPORT] | bot verdict",
                    [](const CommandArgs& a) {
                        if (a.empty()) throw CommandError("expected play, stop or run");
                        BotModule& m = Module();
                        if (a[0] == "stop") {
                            if (a.size() != 1) throw CommandError("stop takes no arguments");
                            m.Stop();
                            return CommandResult::Ok();
                        }
                        if (a[0] == "verdict") {
                            // After `bot run`: fails the run unless every game played was won.
                            if (a.size() != 1) throw CommandError("verdict takes no arguments");
                            std::string line = "bot: " + std::to_string(m.gamesPlayed() - m.gamesLost()) +
                                               " of " + std::to_string(m.gamesPlayed()) + " games won";
                            // No games played is a failure too. With 3 played and 1 lost, the line
                            // reads "2 of 3 games won" and the command fails.
                            if (m.gamesLost() > 0 || m.gamesPlayed() == 0) return CommandResult::Failed(line);
                            return CommandResult::Ok(line);
                        }
                        if (a[0] != "play" && a[0] != "run")
                            throw CommandError("expected play, stop or run, got \"" + a[0] + "\"");
                        // `play` takes at most a count; `run` needs one and may add a report path,
                        // so a third argument below is always that path.
                        if (a.size() > 3 || (a[0] == "play" && a.size() > 2) ||
                            (a[0] == "run" && a.size() < 2))
                            throw CommandError("wrong number of arguments");
                        Bot::Options o;
                        o.games = a[0] == "play" ? 0 : 1;
                        if (a.size() >= 2) {
                            o.games = Console::ParseInt(a[1], "GAMES");
                            if (o.games < 0) throw CommandError("GAMES must not be negative");
                        }
                        m.Start(o, a.size() == 3 ? a[2] : std::string());
                        CommandResult r;
                        if (a[0] == "run")
                            r.until = [] {
                                // Looks the module up on each check instead of holding a
                                // reference, so the wait also ends if the module is gone. `play`
                                // sets no condition.
                                BotModule* b = BotModule::Current();
                                return !b || !b->running();
                            };
                        return r;
                    });

NYX_STATE_PROVIDER(90, "bot", [](Json& root) {
    BotModule* m = BotModule::Current();
    // Nothing is written before the first Start.
    if (!m || !m->bot()) return;
    Json& b = root["bot"];
    b["running"] = m->running();
    b["activity"] = m->bot()->activity();
    b["games"] = m->gamesPlayed();
    b["lost"] = m->gamesLost();
    Json& c = b["commands"] = Json::object();
    for (auto& [name, n] : m->bot()->commandsSent())
        c[name] = n;
});

}  // namespace nyx
