/*
 * Turns JSON text into a checked state machine and answers lookups on it. A loader registered at
 * program start hands file text to Parse, which passes the JSON tree to FromJson. That reads
 * parameters, then states, then the default state and transitions, because the later sections
 * refer to names from the earlier ones. The first problem stops the load with a message and a null
 * result, so a half-read controller is not handed out.
 */
#include "platform/animation/AnimatorController.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/storage/Files.h"

namespace nyx {

namespace {

// The constant exists for its initialiser: running the lambda during static initialisation
// registers the loader without an explicit call from elsewhere.
const bool kLoaderRegistered = [] {
    Assets::RegisterJsonFileLoader(
        AnimatorController::kKind, "an animator", "animators/hand",
        [](const std::string& name, const std::string& text, std::string& error) {
            return std::shared_ptr<Asset>(AnimatorController::Parse(name, text, error));
        });
    return true;
}();

// The type test comes first, because get<double>() throws on a value such as a string.
bool IsFiniteNumber(const nlohmann::json& j) {
    return j.is_number() && std::isfinite(j.get<double>());
}

}  // namespace

// Linear search by exact name. The pointer refers into the states vector, so adding or removing
// states can leave it dangling.
const AnimatorStateDef* AnimatorController::FindState(const std::string& n) const {
    for (auto& s : states)
        if (s.name == n) return &s;
    return nullptr;
}

bool AnimatorController::HasParameter(const std::string& n) const {
    for (auto& p : parameters)
        if (p.first == n) return true;
    return false;
}

const AnimatorStateDef* AnimatorController::StartState() const {
    // A default name that matches no state falls through to the first state. FromJson rejects such
    // a name, but a controller built in code can still have one.
    if (!defaultState.empty())
        if (const AnimatorStateDef* s = FindState(defaultState)) return s;
    return states.empty() ? nullptr : &states.front();
}

std::shared_ptr<AnimatorController> AnimatorController::Parse(const std::string& name,
                                                              const std::string& text, std::string& error) {
    // The last argument turns exceptions off, so bad syntax comes back as a discarded value and is
    // reported through the error string.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "animator " + name + " is not valid JSON";
        return nullptr;
    }
    return FromJson(name, j, error);
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const std::string& name,
                                                                 const nlohmann::json& j,
                                                                 std::string& error) {
    // Each failure goes through this helper, which puts the animator's name before the reason and
    // returns null, so a check can report and leave in one statement.
    auto fail = [&](const std::string& why) -> std::shared_ptr<AnimatorController> {
        error = "animator " + name + ": " + why;
        return nullptr;
    };
    if (!j.is_object()) return fail("expected an object with \"states\"");
    auto c = std::make_shared<AnimatorController>();
    c->name = name;

    if (j.contains("parameters")) {
        const auto& p = j["parameters"];
        if (!p.is_object()) return fail("\"parameters\" must map names to numbers");
        for (auto it = p.begin(); it != p.end(); ++it) {
            if (!IsFiniteNumber(it.value())) return fail("parameter " + it.key() + " must be a number");
            c->parameters.emplace_back(it.key(), it.value().get<float>());
        }
    }

    if (!j.contains("states") || !j["states"].is_array()) return fail("\"states\" must be a list");
    for (const auto& s : j["states"]) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
            return fail("every state needs a \"name\"");
        AnimatorStateDef d;
        d.name = s["name"].get<std::string>();
        // The new state is not in the list yet, so a hit here means an earlier entry has the same
        // name. Unique names matter because FindState would never reach the second one.
        if (c->FindState(d.name)) return fail("state " + d.name + " is listed twice");
        if (s.contains("clip")) {
            const auto& cl = s["clip"];
            std::string clipError;
            // A string loads a shared clip asset by name, while an object is parsed in place and
            // named after its owner: state "Damage" in animator "hand" gives "hand/Damage". With
            // no "clip" the reference stays empty.
            if (cl.is_string()) {
                auto asset = Assets::Load(AnimationClip::kKind, cl.get<std::string>(), clipError);
                if (!asset) return fail("state " + d.name + ": " + clipError);
                d.clip.Assign(asset);
            } else if (cl.is_object()) {
                auto inlineClip = AnimationClip::FromJson(name + "/" + d.name, cl, clipError);
                if (!inlineClip) return fail("state " + d.name + ": " + clipError);
                d.clip = AssetRef<AnimationClip>(inlineClip);
            } else {
                return fail("state " + d.name + ": \"clip\" must be a clip name or an inline clip");
            }
        }
        if (s.contains("speed")) {
            if (!IsFiniteNumber(s["speed"])) return fail("state " + d.name + ": \"speed\" must be a number");
            d.speed = s["speed"].get<float>();
        }
        if (s.contains("next")) {
            if (!s["next"].is_string()) return fail("state " + d.name + ": \"next\" must be a state name");
            d.next = s["next"].get<std::string>();
        }
        c->states.push_back(std::move(d));
    }
    // The "next" names are checked after all states are read, so a state may continue with one
    // listed further down.
    for (const auto& s : c->states)
        if (!s.next.empty() && !c->FindState(s.next))
            return fail("state " + s.name + " continues with an unknown state " + s.next);

    if (j.contains("defaultState")) {
        if (!j["defaultState"].is_string() || !c->FindState(j["defaultState"].get<std::string>()))
            return fail("\"defaultState\" must name one of the states");
        c->defaultState = j["defaultState"].get<std::string>();
    }

    if (j.contains("transitions")) {
        if (!j["transitions"].is_array()) return fail("\"transitions\" must be a list");
        for (const auto& t : j["transitions"]) {
            AnimatorTransition tr;
            if (!t.is_object() || !t.contains("from") || !t["from"].is_string() || !t.contains("to") ||
                !t["to"].is_string() || !t.contains("parameter") || !t["parameter"].is_string())
                return fail("every transition needs \"from\", \"to\" and \"parameter\"");
            tr.from = t["from"].get<std::string>();
            tr.to = t["to"].get<std::string>();
            tr.parameter = t["parameter"].get<std::string>();
            std::string where = "transition " + tr.from + " -> " + tr.to;
            // "*" is accepted only as a source. The target must be a real state, since the
            // animator has to enter it.
            if (tr.from != "*" && !c->FindState(tr.from)) return fail(where + ": unknown state " + tr.from);
            if (!c->FindState(tr.to)) return fail(where + ": unknown state " + tr.to);
            if (!c->HasParameter(tr.parameter))
                return fail(where + ": parameter " + tr.parameter + " is not declared in \"parameters\"");
            bool greater = t.contains("greater"), less = t.contains("less");
            // The flags are equal when both keys are present or both are missing, so this one test
            // rejects either mistake.
            if (greater == less) return fail(where + ": give exactly one of \"greater\" and \"less\"");
            const auto& th = greater ? t["greater"] : t["less"];
            if (!IsFiniteNumber(th)) return fail(where + ": the threshold must be a number");
            tr.mode = greater ? AnimatorTransition::Mode::Greater : AnimatorTransition::Mode::Less;
            tr.threshold = th.get<float>();
            c->transitions.push_back(std::move(tr));
        }
    }
    return c;
}

}  // namespace nyx
