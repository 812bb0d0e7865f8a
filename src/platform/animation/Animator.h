#pragma once
// The state animator: runs an animator controller (named states playing clips, float parameters,
// transitions on those parameters) on its object. States are played by name; parameters are set
// by name. The pose is written after the per-frame steps, while the component is switched on.
#include <string>
#include <utility>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/core/Component.h"

namespace nyx {

class Animator : public Component {
    NYX_COMPONENT(Animator)
public:
    AssetRef<AnimatorController> controller;
    float speed = 1;  // playback speed factor for every state

    template <class V>
    void fields(V& v) {
        v("controller", controller);
        v("speed", speed);
    }

    /// Enters the state named `stateName` at once, from its start (also when it is the current
    /// one). An unknown name is reported and ignored.
    void Play(const std::string& stateName);
    /// Sets a float parameter; transitions read it on the next evaluation. A name the controller
    /// does not declare is reported once and kept anyway.
    void SetFloat(const std::string& name, float value);
    /// The parameter's value; 0 for a parameter never set or declared.
    float GetFloat(const std::string& name) const;
    const std::vector<std::pair<std::string, float>>& parameters() const { return params_; }

    /// The current state's name ("" without a controller or states).
    const std::string& currentState() const { return state_; }
    bool IsInState(const std::string& name) const { return state_ == name; }
    /// Seconds of clip time played in the current state.
    float stateTime() const { return time_; }

    void LateUpdate() override;
    void VisitBindings(FieldVisitor& v) override;

private:
    /// (Re)binds to the controller: default parameters and the start state.
    void Bind();
    void Enter(const AnimatorStateDef& s);
    const AnimatorStateDef* Current() const;
    float* Param(const std::string& name);

    const AnimatorController* bound_ = nullptr;
    std::vector<std::pair<std::string, float>> params_;
    std::vector<std::string> warned_;
    std::string state_;
    float time_ = 0;
    ClipBindings bindings_;
};

}  // namespace nyx
