#pragma once
// A sound source on an object: clip, play, stop, volume, loop and playback position.
// The audio module advances the position of playing sources every frame; a non-looping source
// stops at the end of its clip.
#include <functional>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nyx {

class AudioSource : public Component {
    NYX_COMPONENT(AudioSource)
public:
    AssetRef<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;
    float spatialBlend = 0;  // 0: flat, 1: positioned in 3-D
    float minDistance = 1, maxDistance = 25;

    template <class V>
    void fields(V& v) {
        v("clip", clip);
        v("volume", volume);
        v("pitch", pitch);
        v("loop", loop);
        v("playOnAwake", playOnAwake);
        v("spatialBlend", spatialBlend);
        v("minDistance", minDistance);
        v("maxDistance", maxDistance);
    }

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(const AssetRef<AudioClip>& c, float volumeScale = 1);
    bool isPlaying() const { return playing_; }
    float time() const { return time_; }
    void SetTime(float seconds);

    /// Advances the playback position; called by the audio module.
    void Advance(float seconds);
    /// Takes the position and playing state a sound device reports (a clip that ended on the
    /// device stops here too); does not count as a play, stop or seek.
    void SyncFromDevice(float seconds, bool playing);
    /// One-shots started on this source so far (the device mixes them over the clip).
    int oneShotCount() const { return oneShots_; }
    /// Bumped on every play, stop or seek, so a device back end can resync.
    unsigned generation() const { return generation_; }
    bool paused() const { return paused_; }

    AudioSource() { All().push_back(this); }
    AudioSource(const AudioSource& o);
    ~AudioSource() override;
    /// Every source that exists (templates included), for the audio module.
    static std::vector<AudioSource*>& All();

    void Awake() override;
    void OnDisable() override;

    /// Global listener volume (0..1).
    static float ListenerVolume();
    static void SetListenerVolume(float v);

    /// A one-shot waiting for the sound device: the clip, its gain and where it was started.
    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        float gain = 1;
        float spatialBlend = 0;
        Vector3 position;
        float minDistance = 1, maxDistance = 25;
    };
    /// One-shots started since the audio module last took them.
    static std::vector<OneShot>& PendingOneShots();

    /// Told of every sound started (Play with a clip, and every one-shot) with the source and the
    /// clip, on the game thread; for captions. Returns an id for RemovePlayListener.
    using PlayListener = std::function<void(AudioSource&, const AudioClip&)>;
    static int AddPlayListener(PlayListener fn);
    static void RemovePlayListener(int id);

private:
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
    unsigned generation_ = 0;
    int oneShots_ = 0;
};

}  // namespace nyx
