/*
 * Start launches an endless coroutine that alternates a wait with a randomly picked clip on one
 * audio source.
 */
#include "effects/Birds.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

namespace nyx {

NYX_REGISTER_COMPONENT(Birds);

void Birds::Start() {
    audioSource = GetComponent<AudioSource>();
    StartRoutine(BirdSequence(kFirstWait));
}

Routine Birds::BirdSequence(int wait) {
    for (;;) {
        co_await Wait(static_cast<float>(wait));
        // A missing source skips the sound only; the loop goes on waiting.
        if (audioSource) {
            // The integer range leaves out its upper bound, so this draws 0 or 1.
            if (Random::Range(0, 2) == 1) {
                audioSource->volume = kVolumeTwo;
                audioSource->clip = birdTwo;
            } else {
                audioSource->volume = kVolumeOne;
                audioSource->clip = birdOne;
            }
            audioSource->Play();
        }
        wait = Random::Range(kMinWait, kMaxWaitExcl);
    }
}

}  // namespace nyx
