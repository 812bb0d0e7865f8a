#pragma once
// What the bot writes about one game it played: one JSON line per game.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace nyx {

struct BotDeath {
    std::string cause;  // what the bot was doing when the monster caught it
    float gameSeconds = 0;
    float x = 0, y = 0, z = 0;
};

struct BotGameReport {
    double seed = 0;  // the millisecond clock when the new game was started
    bool won = false;
    std::string reason;  // why a game was lost ("caught by the monster", "time out", ...)
    std::string fault;   // for a game that could not be won: the place or container at fault
    float gameSeconds = 0;
    int keysFound = 0;
    int containersSearched = 0;
    int picksBroken = 0;
    int spellsCast = 0;
    std::vector<BotDeath> deaths;
    double framesPerSecond = 0;  // frames per wall-clock second over the game

    nlohmann::ordered_json ToJson() const;
    std::string ToJsonLine() const { return ToJson().dump(); }
};

}  // namespace nyx
