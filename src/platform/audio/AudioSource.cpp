#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace nyx {

NYX_REGISTER_COMPONENT(AudioSource);

namespace {
float g_listenerVolume = 1;
}

std::shared_ptr<AudioClip> AudioClip::Make(const std::string& name, float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->length = seconds;
    return c;
}

AudioSource::AudioSource(const AudioSource& o)
    : Component(o), clip(o.clip), volume(o.volume), pitch(o.pitch), loop(o.loop), playOnAwake(o.playOnAwake),
      spatialBlend(o.spatialBlend), minDistance(o.minDistance), maxDistance(o.maxDistance) {
    All().push_back(this);
}

AudioSource::~AudioSource() {
    auto& all = All();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

std::vector<AudioSource*>& AudioSource::All() {
    static std::vector<AudioSource*> all;
    return all;
}

void AudioSource::Awake() {
    if (playOnAwake && enabled()) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Play() {
    if (!clip) {
        playing_ = false;
        return;
    }
    playing_ = true;
    paused_ = false;
    time_ = 0;
    ++generation_;
}
void AudioSource::Stop() {
    if (!playing_ && time_ == 0) return;
    playing_ = false;
    paused_ = false;
    time_ = 0;
    ++generation_;
}
void AudioSource::Pause() {
    if (playing_) {
        paused_ = true;
        ++generation_;
    }
}
void AudioSource::UnPause() {
    if (paused_) {
        paused_ = false;
        ++generation_;
    }
}
void AudioSource::PlayOneShot(const AssetRef<AudioClip>& c, float) {
    // One-shots are mixed by the device back end; the source's own state is unchanged.
    (void)c;
}
void AudioSource::SetTime(float seconds) {
    float len = clip ? clip->length : 0;
    time_ = std::clamp(seconds, 0.0f, len);
    ++generation_;
}
void AudioSource::Advance(float seconds) {
    if (!playing_ || paused_ || !clip) return;
    time_ += seconds * pitch;
    if (time_ >= clip->length) {
        if (loop && clip->length > 0) {
            while (time_ >= clip->length) time_ -= clip->length;
        } else {
            playing_ = false;
            time_ = 0;
        }
    }
}

float AudioSource::ListenerVolume() { return g_listenerVolume; }
void AudioSource::SetListenerVolume(float v) { g_listenerVolume = std::clamp(v, 0.0f, 1.0f); }

namespace {
/// Advances every playing source by the frame's unscaled time. A device back end (OpenAL)
/// reads the same state; without one this is the whole of the sound system.
class NullAudioModule final : public EngineModule {
public:
    const char* name() const override { return "audio-null"; }
    void EndFrame() override {
        float dt = Time::unscaledDeltaTime();
        for (AudioSource* s : AudioSource::All()) s->Advance(dt);
    }
};
const bool kRegistered = [] {
    EngineModules::Register("audio-null", 50, [](Engine&) { return std::make_unique<NullAudioModule>(); });
    return true;
}();
}  // namespace

}  // namespace nyx
