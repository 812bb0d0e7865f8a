/*
 * Runs a state machine that poses its object from animation clips. Play, SetFloat and LateUpdate
 * first call Bind, which notices a changed controller and enters its start state. SetFloat stores
 * parameters; LateUpdate tests them against the transitions, advances the clip time and writes the
 * pose. States are started through Enter, so the name, the time and the first pose change
 * together.
 */
#include "platform/animation/Animator.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace nyx {

void Animator::Bind() {
    const AnimatorController* c = controller.get();
    // The raw pointers are compared, so an unchanged controller keeps its running state. A swapped
    // one restarts at its start state, while parameter values already held carry over.
    if (bound_ == c) return;
    bound_ = c;
    // Values set before the controller was known survive; declared ones get their defaults.
    if (c)
        for (const auto& [name, value] : c->parameters)
            if (!Param(name)) params_.emplace_back(name, value);
    state_.clear();
    time_ = 0;
    if (c)
        if (const AnimatorStateDef* s = c->StartState()) Enter(*s);
}

void Animator::Enter(const AnimatorStateDef& s) {
    state_ = s.name;
    time_ = 0;
    if (s.clip) s.clip->Apply(*transform(), 0, &bindings_.For(s.clip));
}

const AnimatorStateDef* Animator::Current() const {
    return bound_ && !state_.empty() ? bound_->FindState(state_) : nullptr;
}

float* Animator::Param(const std::string& name) {
    for (auto& p : params_)
        if (p.first == name) return &p.second;
    return nullptr;
}

void Animator::Play(const std::string& stateName) {
    Bind();
    if (!bound_) {
        Log::Warning("Animator on " + gameObject()->name + " has no controller; state \"" + stateName +
                     "\" not played");
        return;
    }
    const AnimatorStateDef* s = bound_->FindState(stateName);
    if (!s) {
        Log::Warning("Animator on " + gameObject()->name + ": controller " + bound_->name +
                     " has no state \"" + stateName + "\"");
        return;
    }
    Enter(*s);
}

void Animator::SetFloat(const std::string& name, float value) {
    Bind();
    if (bound_ && !bound_->HasParameter(name) &&
        std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.push_back(name);
        Log::Warning("Animator on " + gameObject()->name + ": controller " + bound_->name +
                     " declares no parameter \"" + name + "\"");
    }
    if (float* p = Param(name))
        *p = value;
    else
        params_.emplace_back(name, value);
}

float Animator::GetFloat(const std::string& name) const {
    for (auto& p : params_)
        if (p.first == name) return p.second;
    // This const method cannot call Bind, so before the first binding it reads the declared
    // default straight from the controller.
    if (controller)
        for (auto& p : controller->parameters)
            if (p.first == name) return p.second;
    return 0;
}

void Animator::LateUpdate() {
    Bind();
    if (!bound_) return;
    // Transitions read the parameters set during this frame's per-frame steps.
    for (const AnimatorTransition& t : bound_->transitions) {
        // Skipping transitions into the current state keeps a "*" rule whose condition stays true
        // from restarting its target each frame.
        if (t.to == state_ || (t.from != "*" && t.from != state_)) continue;
        if (!t.Holds(GetFloat(t.parameter))) continue;
        if (const AnimatorStateDef* s = bound_->FindState(t.to)) Enter(*s);
        // The first match in list order wins, so at most one transition fires per frame.
        break;
    }
    const AnimatorStateDef* s = Current();
    if (!s || !s->clip) return;
    const AnimationClip& c = *s->clip.get();
    WrapMode mode = c.EffectiveWrap(WrapMode::Once);
    time_ += Time::deltaTime() * s->speed * speed;
    c.Apply(*transform(), c.WrapTime(time_, mode), &bindings_.For(s->clip));
    // Overshoot is dropped: with length 1, a time of 1.02 counts as ended and Enter starts the
    // next state at 0, not 0.02.
    bool ended = (mode == WrapMode::Once || mode == WrapMode::ClampForever) && time_ >= c.length;
    if (ended && !s->next.empty())
        if (const AnimatorStateDef* n = bound_->FindState(s->next)) Enter(*n);
}

void Animator::VisitBindings(FieldVisitor& v) {
    if (const AnimatorController* c = controller.get())
        for (const AnimatorStateDef& s : c->states)
            bindings_.Bind(s.clip);
    bindings_.Visit(v);
}

}  // namespace nyx
