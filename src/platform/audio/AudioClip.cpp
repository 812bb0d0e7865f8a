#include "platform/audio/AudioClip.h"

#include <fstream>
#include <iterator>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>  // the implementation lives in libstb

#include "platform/core/Log.h"

namespace nyx {

namespace {
float g_streamThreshold = 20;  // seconds

/// Asset names are relative paths below the data directory, without the extension.
bool ValidClipName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    return name.find("..") == std::string::npos && name.find('\\') == std::string::npos;
}

const bool kLoaderRegistered = [] {
    Assets::RegisterLoader(
        AudioClip::kKind, [](const std::string& name, std::string& error) -> std::shared_ptr<Asset> {
            if (!ValidClipName(name)) {
                error =
                    "\"" + name + "\" is not a sound clip name (expected a path such as \"sounds/siren\")";
                return nullptr;
            }
            return AudioClip::LoadOgg(Assets::Root() + "/" + name + ".ogg", error);
        });
    return true;
}();
}  // namespace

float AudioClip::StreamThreshold() {
    return g_streamThreshold;
}
void AudioClip::SetStreamThreshold(float seconds) {
    g_streamThreshold = seconds;
}

std::shared_ptr<AudioClip> AudioClip::Make(const std::string& name, float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->length = seconds > 0 ? seconds : 0;
    return c;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(const std::string& name, std::vector<short> samples,
                                                  int sampleRate, int channels) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->sampleRate = sampleRate > 0 ? sampleRate : 44100;
    c->channels = channels == 2 ? 2 : 1;
    if (channels != c->channels) Log::Warning("clip " + name + ": only mono and stereo clips are supported");
    c->samples = std::move(samples);
    c->samples.resize(c->samples.size() - c->samples.size() % static_cast<size_t>(c->channels));
    c->length = static_cast<float>(static_cast<double>(c->samples.size() / static_cast<size_t>(c->channels)) /
                                   c->sampleRate);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::LoadOgg(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "sound file " + path + " does not exist or cannot be read";
        return nullptr;
    }
    auto bytes = std::make_shared<std::vector<unsigned char>>(std::istreambuf_iterator<char>(in),
                                                              std::istreambuf_iterator<char>());
    int err = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes->data(), static_cast<int>(bytes->size()), &err, nullptr);
    if (!v) {
        error = "sound file " + path + " is not ogg vorbis (decoder error " + std::to_string(err) + ")";
        return nullptr;
    }
    stb_vorbis_info info = stb_vorbis_get_info(v);
    unsigned frames = stb_vorbis_stream_length_in_samples(v);
    auto c = std::make_shared<AudioClip>();
    c->sampleRate = static_cast<int>(info.sample_rate);
    // More than two channels are mixed down to stereo by the decoder.
    c->channels = info.channels >= 2 ? 2 : 1;
    c->length = static_cast<float>(static_cast<double>(frames) / c->sampleRate);
    stb_vorbis_close(v);
    if (frames == 0) {
        error = "sound file " + path + " holds no samples";
        return nullptr;
    }
    c->name = path;
    if (c->length > g_streamThreshold)
        c->encoded = std::move(bytes);
    else
        c->undecoded_ = std::move(bytes);
    return c;
}

const std::vector<short>& AudioClip::pcm() {
    if (!undecoded_) return samples;
    auto bytes = std::move(undecoded_);
    undecoded_.reset();
    int err = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes->data(), static_cast<int>(bytes->size()), &err, nullptr);
    if (!v) {
        Log::Warning("sound clip " + name + " cannot be decoded (decoder error " + std::to_string(err) + ")");
        return samples;
    }
    // The length read from the header stands (sources may have used it); the samples fill it.
    size_t frames = static_cast<size_t>(frameCount());
    samples.assign(frames * static_cast<size_t>(channels), 0);
    int got = stb_vorbis_get_samples_short_interleaved(v, channels, samples.data(),
                                                       static_cast<int>(samples.size()));
    stb_vorbis_close(v);
    if (got <= 0) {
        Log::Warning("sound clip " + name + " holds no samples it can decode");
        samples.clear();
    }
    return samples;
}

}  // namespace nyx
