// The `state` part of the ambient effects: the hand's animator and the bird calls.
#include "effects/Animations.h"
#include "effects/Birds.h"
#include "platform/app/Console.h"
#include "platform/core/SceneManager.h"

namespace nyx {

// Adds an entry for each of the two components that is found in the scene.
NYX_STATE_PROVIDER(38, "effects", [](Json& root) {
    Json e = Json::object();
    if (const Animations* a = FindObjectOfType<Animations>()) {
        const Animator* anim = a->anim.get();
        // WalkIdle is the component's value and Idle_walk the animator's, so the two can be
        // compared.
        e["hand"] = {{"WalkIdle", a->WalkIdle},
                     {"state", anim ? anim->currentState() : ""},
                     {"Idle_walk", anim ? anim->GetFloat("Idle_walk") : 0.0f}};
    }
    if (const Birds* b = FindObjectOfType<Birds>()) {
        const AudioSource* s = b->audioSource.get();
        // Source and clip may each be missing; the report then falls back to an empty name, zero
        // volume or not playing.
        const AudioClip* clip = s ? s->clip.get() : nullptr;
        e["birds"] = {{"clip", clip ? clip->name : std::string()},
                      {"volume", s ? s->volume : 0.0f},
                      {"playing", s && s->isPlaying()}};
    }
    // With neither component present the key is left out altogether.
    if (!e.empty()) root["effects"] = e;
});

}  // namespace nyx
