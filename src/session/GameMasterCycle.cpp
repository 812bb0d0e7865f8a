// The monster's sleeping and hunting cycle and its dread effects: warning particles before each
// change, the siren, whispers, post-processing and dread overlay on waking, scare sounds while
// it hunts, other sounds while it sleeps, and the music that ducks while it is awake.
#include <algorithm>

#include "items/Item.h"
#include "monster/Evil.h"
#include "platform/app/Console.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "session/GameMaster.h"

namespace nyx {

namespace {
constexpr float kWarningWindow = 7.5f;  // seconds before a phase change the particles switch
constexpr int kManyKeys = 4;            // from this key count on: shorter sleep, longer hunt
constexpr float kSleepSeconds = 45;     // sleeping phase with fewer keys
constexpr float kSleepSecondsManyKeys = 30;
constexpr float kAwakeSeconds = 60;  // awake phase with fewer keys
constexpr float kAwakeSecondsManyKeys = 90;
constexpr int kScareWaitMin = 1;  // seconds, whole, both ends included
constexpr int kScareWaitMax = 5;
constexpr float kScareMinTimeLeft = 5;        // seconds of the awake phase a scare needs
constexpr float kSleepSoundMinTimeLeft = 20;  // seconds of sleep needed to schedule a sound
constexpr int kSleepSoundWaitMin = 10;        // seconds, whole, both ends included
constexpr int kSleepSoundWaitMax = 14;
constexpr float kOverlayDelay = 2.5f;  // seconds after waking before the overlay fades in
constexpr float kMusicStep = 0.1f;     // volume added per step while it climbs back
constexpr float kMusicStepSeconds = 0.5f;
constexpr float kVolumeTolerance = 1e-4f;  // float sums of 0.1 land a hair off 0.6

/// A whole number from `lo` to `hi`, both included.
int DrawInclusive(int lo, int hi) {
    return Random::Range(lo, hi + 1);
}
}  // namespace

void GameMaster::MonsterCycle() {
    // 1. Warning particles: on from 7.5 s before waking until 7.5 s before falling asleep.
    if (targetTime <= kWarningWindow && ps) {
        if (awaken && ps->isPlaying()) {
            ps->Stop();
            if (ps2) ps2->Stop();
        } else if (!awaken && !ps->isPlaying()) {
            ps->Play();
            if (ps2) ps2->Play();
        }
    }
    // 2. Phase change; the key count chooses the length of the phase that begins.
    if (targetTime <= 0) {
        bool manyKeys = keyCount >= kManyKeys;
        if (awaken) {
            ghostSleep();
            targetTime = manyKeys ? kSleepSecondsManyKeys : kSleepSeconds;
        } else {
            firstEffect = true;
            ghostAwake();
            targetTime = manyKeys ? kAwakeSecondsManyKeys : kAwakeSeconds;
        }
    }
    // 3. One scare sequence at a time while awake.
    if (awaken && !gotEffect) {
        gotEffect = true;
        StartRoutine(effectPlay());
    }
    // 4. The dread overlay while awake; the sleeping sounds while asleep.
    if (awaken) {
        if (cr) {
            // NOTE: the overlay's alpha is kept within 0..1 here, so the fade-in after waking
            // starts from transparent however long the overlay was fading out before.
            if (destroyCanvas)
                cr->alpha = std::max(0.0f, cr->alpha - Time::deltaTime());
            else if (cr->alpha <= 1)
                cr->alpha = std::min(1.0f, cr->alpha + Time::deltaTime());
        }
    } else if (!randomSleepPlaying && targetTime > kSleepSoundMinTimeLeft) {
        randomSleepPlaying = true;
        StartRoutine(effectSleepPlay());
    }
}

void GameMaster::ghostAwake() {
    if (monsterEvil) monsterEvil->awakeMonster();
    if (camEffect) camEffect->SetEnabled(true);
    awaken = true;
    if (musicPlayer) musicPlayer->volume = kAwakeMusicVolume;
    if (siren) siren->Play();
    if (whisper) whisper->Play();
    destroyCanvas = true;
    StartRoutine(createCanvas());
    StartRoutine(stopSiren(kSirenSeconds));
}

void GameMaster::ghostSleep() {
    if (monsterEvil) monsterEvil->sleepMonster();
    if (camEffect) camEffect->SetEnabled(false);
    StartRoutine(VolumeUpOne());
    awaken = false;
    if (whisper) whisper->Stop();
}

Routine GameMaster::createCanvas() {
    co_await Wait(kOverlayDelay);
    destroyCanvas = false;
}

Routine GameMaster::stopSiren(int time) {
    co_await Wait(static_cast<float>(time));
    destroyCanvas = true;
    if (siren) siren->Stop();
}

Routine GameMaster::VolumeUpOne() {
    co_await Wait(kMusicStepSeconds);
    if (!musicPlayer) co_return;
    musicPlayer->volume += kMusicStep;
    // NOTE: the chain ends at 0.6 or above and lands on 0.6 exactly. Waiting for the volume to
    // equal 0.6 would climb without end from any volume that four steps of 0.1 do not meet.
    if (musicPlayer->volume >= kMusicVolume - kVolumeTolerance) {
        musicPlayer->volume = kMusicVolume;
        co_return;
    }
    StartRoutine(VolumeUpOne());
}

Routine GameMaster::effectPlay() {
    co_await Wait(static_cast<float>(DrawInclusive(kScareWaitMin, kScareWaitMax)));
    int pick = DrawInclusive(1, 3);
    if (firstEffect) {
        pick = 2;
        firstEffect = false;
    }
    const AssetRef<AudioClip>& chosen = pick == 1 ? clip1 : (pick == 2 ? clip2 : clip3);
    if (awaken && targetTime >= kScareMinTimeLeft && random) {
        random->clip = chosen;
        random->Play();
    }
    StartRoutine(waitForSound());
}

Routine GameMaster::waitForSound() {
    while (random && random->isPlaying())
        co_await NextFrame();
    gotEffect = false;
}

Routine GameMaster::effectSleepPlay() {
    co_await Wait(static_cast<float>(DrawInclusive(kSleepSoundWaitMin, kSleepSoundWaitMax)));
    int pick = DrawInclusive(1, 4);
    const AssetRef<AudioClip>& chosen =
        pick == 1 ? sleepclip1 : (pick == 2 ? sleepclip2 : (pick == 3 ? sleepclip3 : sleepclip4));
    if (randomSleep) {
        randomSleep->clip = chosen;
        randomSleep->Play();
    }
    randomSleepPlaying = false;
}

// ---- state ------------------------------------------------------------------------------------

NYX_STATE_PROVIDER(11, "session.cycle", [](Json& root) {
    GameMaster* gm = GameMaster::Find();
    if (!gm) return;
    Json& s = root["session"];
    s["particlesPlaying"] = gm->ps && gm->ps->isPlaying();
    s["camEffect"] = gm->camEffect && gm->camEffect->enabled();
    s["crAlpha"] = gm->cr ? gm->cr->alpha : 0.0f;
    s["destroyCanvas"] = gm->destroyCanvas;
    s["musicVolume"] = gm->musicPlayer ? gm->musicPlayer->volume : 0.0f;
    s["sirenPlaying"] = gm->siren && gm->siren->isPlaying();
    s["whisperPlaying"] = gm->whisper && gm->whisper->isPlaying();
});

}  // namespace nyx
