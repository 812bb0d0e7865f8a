#pragma once
// The sound card through OpenAL Soft. Each frame it mirrors the state of every sound source
// (play, stop, pause and seeks through AudioSource::generation(), volume, pitch, loop, 3-D position
// when spatialBlend > 0) and reads the device's playback position back into the source. The
// listener follows AudioListener::Current(); AudioSource::ListenerVolume() is its gain.
//
// A loopback device mixes into memory instead of a sound card, exactly as many samples as the
// frame lasted, so tests hear deterministic results without real time or hardware.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/audio/AudioSource.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace nyx {

class OpenALDevice {
public:
    /// The system's default sound card; null with `error` set when there is none.
    static std::unique_ptr<OpenALDevice> OpenDefault(std::string& error);
    /// A device that renders stereo float samples into memory at `sampleRate`.
    static std::unique_ptr<OpenALDevice> OpenLoopback(int sampleRate, std::string& error);
    ~OpenALDevice();
    OpenALDevice(const OpenALDevice&) = delete;
    OpenALDevice& operator=(const OpenALDevice&) = delete;

    /// Mirrors the sources, mixes `dt` seconds on a loopback device, reads positions back.
    /// While `paused` nothing is heard and positions stand still.
    void Update(float dt, bool paused);
    void ReleaseAll();

    bool loopback() const { return loopback_; }
    int sampleRate() const { return sampleRate_; }
    /// Interleaved stereo samples mixed by the last Update (loopback devices only).
    const std::vector<float>& lastMix() const { return mix_; }
    /// Sources that currently own a device voice (one-shots included).
    int voiceCount() const;
    const std::string& deviceName() const { return deviceName_; }

private:
    struct Stream;
    struct Binding;
    struct Buffer;
    OpenALDevice() = default;
    bool Init(ALCdevice_struct* dev, bool loopback, int sampleRate, std::string& error);
    unsigned BufferFor(const std::shared_ptr<AudioClip>& clip);
    void Apply(AudioSource& s, Binding& b);
    void SetParams(AudioSource& s, Binding& b);
    void ReadBack(AudioSource& s, Binding& b, float dt, bool paused);
    void UpdateListener();
    void StartOneShots();
    void CollectGarbage();
    void SetDevicePaused(bool paused);

    ALCdevice_struct* device_ = nullptr;
    ALCcontext_struct* context_ = nullptr;
    bool loopback_ = false;
    bool devicePaused_ = false;
    int sampleRate_ = 44100;
    double renderCarry_ = 0;
    std::string deviceName_;
    std::vector<float> mix_;
    std::unordered_map<AudioSource*, std::unique_ptr<Binding>> bindings_;
    std::unordered_map<const AudioClip*, std::unique_ptr<Buffer>> buffers_;
    std::vector<unsigned> oneShotVoices_;
    std::unordered_set<std::string> unreadable_;  // streamed clips whose file could not be decoded
    bool warnedVoices_ = false;
    int frame_ = 0;
};

}  // namespace nyx
