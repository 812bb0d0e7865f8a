#pragma once
// Ambient bird calls: the first one 5 seconds after the start, then one every 15 to 19 seconds,
// each of the two calls equally likely, the second one quieter.
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace nyx {

class Birds : public Component {
    NYX_COMPONENT(Birds)
public:
    Ref<AudioSource> audioSource;  // the source on this object, taken at the start
    AssetRef<AudioClip> birdOne;
    AssetRef<AudioClip> birdTwo;

    template <class V>
    void fields(V& v) {
        v("birdOne", birdOne);
        v("birdTwo", birdTwo);
    }
    void Start() override;

    static constexpr int kFirstWait = 5;                    // seconds to the first call
    static constexpr int kMinWait = 15, kMaxWaitExcl = 20;  // later waits, whole seconds
    static constexpr float kVolumeOne = 0.12f, kVolumeTwo = 0.05f;

private:
    Routine BirdSequence(int wait);
};

}  // namespace nyx
