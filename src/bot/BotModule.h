#pragma once
// The engine module that runs the bot at the start of each frame, before that frame's input is
// applied, and the console commands that start and stop it (`bot play`, `bot stop`, and
// `bot run GAMES [REPORT]`, which the headless runner's --bot uses).
#include <memory>
#include <string>

#include "bot/Bot.h"
#include "platform/core/Engine.h"

namespace nyx {

class BotModule final : public EngineModule {
public:
    const char* name() const override { return "bot"; }
    void Input() override;

    static BotModule* Current();
    /// Starts a bot; `reportPath` (may be empty) receives one JSON line per game.
    void Start(Bot::Options o, const std::string& reportPath);
    void Stop();
    Bot* bot() const { return bot_.get(); }
    bool running() const { return bot_ && !bot_->finished(); }
    int gamesLost() const { return lost_; }
    int gamesPlayed() const { return played_; }

private:
    std::unique_ptr<Bot> bot_;
    std::string reportPath_;
    int lost_ = 0, played_ = 0;
};

}  // namespace nyx
