/*
 * Builds the JSON object for one game's report, its keys in the order they are added here.
 */
#include "bot/BotReport.h"

#include <cmath>

namespace nyx {

nlohmann::ordered_json BotGameReport::ToJson() const {
    // One decimal is kept: 12.34 becomes 12.3.
    auto round1 = [](double v) { return std::round(v * 10.0) / 10.0; };
    nlohmann::ordered_json j;
    j["seed"] = static_cast<long long>(std::llround(seed));
    j["won"] = won;
    if (!won) j["reason"] = reason;
    if (!fault.empty()) j["fault"] = fault;
    j["gameSeconds"] = round1(gameSeconds);
    j["keysFound"] = keysFound;
    j["containersSearched"] = containersSearched;
    j["picksBroken"] = picksBroken;
    j["spellsCast"] = spellsCast;
    // Filled before the next key is added, since ordered_json stores members in a vector and
    // growth would invalidate this reference.
    auto& d = j["deaths"] = nlohmann::ordered_json::array();
    for (const BotDeath& death : deaths)
        d.push_back({{"cause", death.cause},
                     {"gameSeconds", round1(death.gameSeconds)},
                     {"pos", {round1(death.x), round1(death.y), round1(death.z)}}});
    j["framesPerSecond"] = std::round(framesPerSecond);
    return j;
}

}  // namespace nyx
