#pragma once
// The visuals of a cast spell, on the copy of the spell's effect template: the magic circle's
// cards switched on (each dissolving in along its own curve), the rune light, the particles and
// the spell's sound. The effect lives `time` seconds on its own clock and then removes itself;
// that need not match the spell's own duration. With `chasePlayer` the effect rides along with
// the camera.
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/ParticleSystem.h"

namespace nyx {

class RuneringFX_Light;
class InvisibleArea;

class SkillPlayer : public Component {
    NYX_COMPONENT(SkillPlayer)
public:
    float time = 10;  // seconds the effect has left
    Ref<RuneringFX_Light> light;
    Ref<ParticleSystem> ps;
    std::vector<Ref<Transform>> skillCards;  // groups of cards; their children are shown while playing
    Ref<AudioSource> skillAudio;
    Ref<InvisibleArea> invisibleArea;  // not read by the spells
    std::string name;                  // the spell's name, given by the cast
    bool chasePlayer = false;          // the effect follows the camera

    template <class V>
    void fields(V& v) {
        v("time", time);
        v("light", light);
        v("ps", ps);
        v("skillCards", skillCards);
        v("skillAudio", skillAudio);
        v("invisibleArea", invisibleArea);
        v("name", name);
        v("chasePlayer", chasePlayer);
    }

    /// Starts the visuals: the cards, the light and the particles run for `time` seconds.
    void Play();
    /// Stops them: light off, cards hidden, sound and particles stopped.
    void Stop();
    void Update() override;

    /// The camera the effect follows (set by Play when `chasePlayer`).
    Transform* followed() const { return player.get(); }

    static constexpr float kRunShortening = 0.5f;  // the light and cards finish this much before the end

private:
    Ref<Transform> player;
};

}  // namespace nyx
