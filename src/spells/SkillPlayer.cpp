/*
 * Play hands the effect's lifetime to the light, cards and particles and starts them, while Update
 * counts that same field down and removes the object at zero. The time therefore has to be set
 * before Play; a later Play would use only the seconds left.
 */
#include "spells/SkillPlayer.h"

#include "effects/RuneringFX_Light.h"
#include "effects/RuneringFX_ShaderFloatCurve.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

namespace nyx {

NYX_REGISTER_COMPONENT(SkillPlayer);

void SkillPlayer::Play() {
    if (chasePlayer) {
        if (GameObject* cam = FindWithTag("MainCamera")) {
            player = cam->transform();
            transform()->SetParent(player.get(), true);
        }
    }
    // With the default time of 10, the light and cards run for 9.5 seconds and the particles for
    // the full 10.
    float run = time - kRunShortening;
    if (light) {
        light->GraphTimeMultiplier = run;
        light->SetEnabled(true);
    }
    if (ps) ps->duration = time;
    for (const Ref<Transform>& group : skillCards) {
        if (!group) continue;
        for (Transform* card : group->children()) {
            card->gameObject()->SetActive(true);
            if (auto* curve = card->gameObject()->GetComponent<RuneringFX_ShaderFloatCurve>())
                curve->GraphTimeMultiplier = run;
        }
    }
    if (skillAudio) skillAudio->Play();
    if (ps) ps->Play();
}

// Leaves the clock alone, so a stopped effect still counts down in Update and is destroyed at its
// end.
void SkillPlayer::Stop() {
    if (light) light->SetEnabled(false);
    for (const Ref<Transform>& group : skillCards) {
        if (!group) continue;
        for (Transform* card : group->children())
            card->gameObject()->SetActive(false);
    }
    if (skillAudio) skillAudio->Stop();
    if (ps) ps->Stop();
}

void SkillPlayer::Update() {
    time -= Time::deltaTime();
    if (time <= 0) Destroy(gameObject());
}

}  // namespace nyx
