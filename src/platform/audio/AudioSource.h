#pragma once
// A sound source on an object: clip, play, stop, volume, loop and playback position.
// The audio module advances the position of playing sources every frame; a non-looping source
// stops at the end of its clip.
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace nyx {

class AudioSource : public Component {
    NYX_COMPONENT(AudioSource)
public:
    AssetRef<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;
    float spatialBlend = 0;   // 0: flat, 1: positioned in 3-D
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

private:
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
    unsigned generation_ = 0;
};

}  // namespace nyx
