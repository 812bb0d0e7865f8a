/*
 * Keeps each clip entry's playback clock and poses the object from it. Starting an entry only sets
 * its flag and rewinds it; LateUpdate then advances the clock, wraps it into the clip and has the
 * clip write the pose through this component's own bindings. The current clip is matched to an
 * entry by address, so it must be the same asset, not one of equal name.
 */
#include "platform/animation/Animation.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace nyx {

NYX_REGISTER_COMPONENT(Animation);

void Animation::Awake() {
    // Entries past the end of `speeds` keep the speed they have, and surplus speeds are ignored.
    for (size_t i = 0; i < states_.size() && i < speeds.size(); ++i)
        states_[i].speed = speeds[i];
    WrapMode m;
    if (!ParseWrapMode(wrapMode, m) || m == WrapMode::Default)
        Log::Warning("Animation on " + gameObject()->name + ": wrapMode \"" + wrapMode +
                     "\" is not Once, Loop, PingPong or ClampForever; Once is used");
}

WrapMode Animation::defaultWrap() const {
    if (!wrapRead_ || wrapMode != wrapSeen_) {
        WrapMode m;
        // `m` is read only when parsing succeeded, because a failed parse leaves it unset.
        wrapNamed_ = ParseWrapMode(wrapMode, m) && m != WrapMode::Default ? m : WrapMode::Once;
        wrapSeen_ = wrapMode;
        wrapRead_ = true;
    }
    return wrapNamed_;
}

void Animation::Start() {
    if (playAutomatically && clip) Play();
}

AnimationState* Animation::StateOf(const AnimationClip* c) {
    if (!c) return nullptr;
    for (auto& s : states_)
        if (s.clip.get() == c) return &s;
    return nullptr;
}

AnimationState* Animation::GetState(const std::string& name) {
    for (auto& s : states_)
        if (s.clip && s.clip->name == name) return &s;
    return nullptr;
}

AnimationState& Animation::AddClip(AssetRef<AnimationClip> c, float speed) {
    // The returned reference lasts only until the entry list grows again.
    states_.push_back(AnimationState{std::move(c), speed, 0, false});
    return states_.back();
}

bool Animation::Play() {
    AnimationState* target = StateOf(clip.get());
    // Checked before anything is stopped, so a failed call leaves the running entry alone. An
    // empty `clip` fails without a warning.
    if (!target) {
        if (clip)
            Log::Warning("Animation on " + gameObject()->name + ": clip \"" + clip->name +
                         "\" is not in its clip list; add it to \"clips\" to play it");
        return false;
    }
    for (auto& s : states_)
        if (&s != target && s.playing) {
            s.playing = false;
            s.time = 0;
        }
    if (!target->playing) {
        target->playing = true;
        target->time = 0;
    }
    return true;
}

bool Animation::Play(const std::string& name) {
    AnimationState* s = GetState(name);
    if (!s) {
        Log::Warning("Animation on " + gameObject()->name + ": no clip named \"" + name + "\"");
        return false;
    }
    clip = s->clip;
    return Play();
}

void Animation::Stop() {
    for (auto& s : states_) {
        s.playing = false;
        s.time = 0;
    }
}

bool Animation::IsPlaying() const {
    return playingState() != nullptr;
}

bool Animation::IsPlaying(const std::string& name) const {
    const AnimationState* s = playingState();
    return s && s->clip && s->clip->name == name;
}

const AnimationState* Animation::playingState() const {
    for (auto& s : states_)
        if (s.playing) return &s;
    return nullptr;
}

void Animation::LateUpdate() {
    for (auto& s : states_) {
        if (!s.playing) continue;
        if (!s.clip) {
            s.playing = false;
            continue;
        }
        const AnimationClip& c = *s.clip.get();
        WrapMode mode = c.EffectiveWrap(defaultWrap());
        s.time += Time::deltaTime() * s.speed;
        // Decided before the pose is written but acted on after, so the end pose is still applied:
        // at length 1.2, a step from 1.19 to 1.21 writes the pose at 1.2, then stops and rewinds.
        // The test below 0 ends clips played at negative speed.
        bool ended = mode == WrapMode::Once && (s.time >= c.length || s.time < 0);
        c.Apply(*transform(), c.WrapTime(s.time, mode), &bindings_.For(s.clip));
        if (ended) {
            s.playing = false;
            s.time = 0;
        }
    }
}

void Animation::VisitBindings(FieldVisitor& v) {
    // Every clip it may play is bound first, so that a copy's clips all move the copy.
    bindings_.Bind(clip);
    for (auto& s : states_)
        bindings_.Bind(s.clip);
    bindings_.Visit(v);
}

}  // namespace nyx
