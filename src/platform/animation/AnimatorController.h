#pragma once
// The state machine a state animator runs: named states, each playing a clip, float parameters,
// and transitions that fire when a parameter crosses a threshold. An asset of kind
// "AnimatorController", loaded from "<data>/<name>.json", parsed from text, or built in code.
//
// File format:
//   {"defaultState": "Idle",
//    "parameters": {"Idle_walk": 0},
//    "states": [{"name": "Idle", "clip": "animations/hand_idle"},
//               {"name": "Walk", "clip": "animations/hand_walk", "speed": 1.5},
//               {"name": "Damage", "clip": {...an inline clip...}, "next": "Idle"}],
//    "transitions": [{"from": "Idle", "to": "Walk", "parameter": "Idle_walk", "greater": 0.5},
//                    {"from": "*", "to": "Idle", "parameter": "Idle_walk", "less": 0.5}]}
// "clip" is a clip asset name or an inline clip; "next" is the state that follows when a clip that
// does not loop has played to its end; "from": "*" matches every state but the target.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/animation/AnimationClip.h"
#include "platform/core/Asset.h"

namespace nyx {

struct AnimatorStateDef {
    std::string name;
    AssetRef<AnimationClip> clip;  // may be empty: the state holds the pose
    float speed = 1;
    std::string next;  // state entered when a clip that does not loop ends; empty: stay
};

struct AnimatorTransition {
    enum class Mode { Greater, Less };
    std::string from;  // a state name, or "*" for any state
    std::string to;
    std::string parameter;
    Mode mode = Mode::Greater;
    float threshold = 0;

    bool Holds(float value) const { return mode == Mode::Greater ? value > threshold : value < threshold; }
};

class AnimatorController final : public Asset {
public:
    static constexpr const char* kKind = "AnimatorController";

    std::string defaultState;                               // empty: the first state
    std::vector<std::pair<std::string, float>> parameters;  // declared parameters with defaults
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransition> transitions;

    const AnimatorStateDef* FindState(const std::string& name) const;
    bool HasParameter(const std::string& name) const;
    /// The state the animator starts in, or null when there are no states.
    const AnimatorStateDef* StartState() const;

    /// Parses the file format above; null with `error` set when it is not a valid controller.
    static std::shared_ptr<AnimatorController> Parse(const std::string& name, const std::string& text,
                                                     std::string& error);
    static std::shared_ptr<AnimatorController> FromJson(const std::string& name, const nlohmann::json& j,
                                                        std::string& error);
};

}  // namespace nyx
