/*
 * Keeps the play state of a source as plain values (playing, paused, position) and leaves the
 * mixing to a device. Controls such as Play, Pause and SetTime change that state and raise the
 * generation count; the position then moves through Advance when nothing plays the sound, or
 * through SyncFromDevice when a device does. One-shots bypass this state and wait in a shared
 * list. Sources enter a static list on construction and leave it on destruction.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace nyx {

NYX_REGISTER_COMPONENT(AudioSource);

namespace {
float g_listenerVolume = 1;
}

AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      clip(o.clip),
      volume(o.volume),
      pitch(o.pitch),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      spatialBlend(o.spatialBlend),
      minDistance(o.minDistance),
      maxDistance(o.maxDistance) {
    // Play state is not copied, so the copy of a playing source starts out stopped at zero.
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

void AudioSource::OnDisable() {
    Stop();
}

namespace {
std::vector<std::pair<int, AudioSource::PlayListener>>& PlayListeners() {
    static std::vector<std::pair<int, AudioSource::PlayListener>> listeners;
    return listeners;
}
void TellPlayListeners(AudioSource& source, const AudioClip& clip) {
    if (PlayListeners().empty()) return;
    auto copy = PlayListeners();  // a listener may remove itself
    for (auto& [id, fn] : copy)
        fn(source, clip);
}
}  // namespace

int AudioSource::AddPlayListener(PlayListener fn) {
    static int lastId = 0;
    PlayListeners().push_back({++lastId, std::move(fn)});
    return lastId;
}
void AudioSource::RemovePlayListener(int id) {
    std::erase_if(PlayListeners(), [id](const auto& e) { return e.first == id; });
}

void AudioSource::Play() {
    if (!clip) {
        playing_ = false;
        return;
    }
    playing_ = true;
    paused_ = false;
    time_ = 0;
    ++generation_;
    TellPlayListeners(*this, *clip.get());
}
void AudioSource::Stop() {
    // A source already stopped at zero keeps its generation, so repeated stops do not make a
    // device rebuild its voice.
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
void AudioSource::PlayOneShot(const AssetRef<AudioClip>& c, float volumeScale) {
    // One-shots are mixed by the device back end; the source's own state is unchanged.
    if (!c) return;
    ++oneShots_;
    OneShot s;
    s.clip = c.ptr;
    // Gain, position and distances are copied now, so later changes to the source, or its
    // destruction, do not affect this sound.
    s.gain = volume * volumeScale;
    s.spatialBlend = spatialBlend;
    s.position = transform() ? transform()->position() : Vector3{};
    s.minDistance = minDistance;
    s.maxDistance = maxDistance;
    PendingOneShots().push_back(std::move(s));
    TellPlayListeners(*this, *c.get());
}

std::vector<AudioSource::OneShot>& AudioSource::PendingOneShots() {
    static std::vector<OneShot> pending;
    return pending;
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
            // The overshoot carries into the next round: a 3 s clip at 3.2 s goes on from 0.2 s. A
            // clip of zero length takes the other branch even when looping, since fmod by zero
            // gives NaN.
            time_ = std::fmod(time_, clip->length);
        } else {
            playing_ = false;
            time_ = 0;
        }
    }
}

// Leaves generation_ alone: a bump here would make the device reload the voice on the next frame.
void AudioSource::SyncFromDevice(float seconds, bool playing) {
    if (!playing) {
        playing_ = false;
        paused_ = false;
        time_ = 0;
        return;
    }
    float len = clip ? clip->length : 0;
    time_ = std::clamp(seconds, 0.0f, len);
}

float AudioSource::ListenerVolume() {
    return g_listenerVolume;
}
void AudioSource::SetListenerVolume(float v) {
    g_listenerVolume = std::clamp(v, 0.0f, 1.0f);
}

}  // namespace nyx
