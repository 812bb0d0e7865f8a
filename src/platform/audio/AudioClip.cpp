#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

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

/// What a clip's Ogg pages say of it, read without setting up a decoder: the identification
/// header gives channels and rate, the last page's granule position the length in sample frames.
/// The decoder itself reads the rest when the samples are wanted.
struct OggVorbisHeader {
    int channels = 0;
    int sampleRate = 0;
    std::uint64_t frames = 0;
};

std::uint32_t Le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

constexpr size_t kOggPageHeader = 27;  // "OggS", version, flags, granule (8), serial, sequence, CRC, segments

bool ReadOggVorbisHeader(const std::vector<unsigned char>& b, OggVorbisHeader& out) {
    const size_t n = b.size();
    if (n < kOggPageHeader || std::memcmp(b.data(), "OggS", 4) != 0 || b[4] != 0) return false;
    const size_t packet = kOggPageHeader + b[26];
    // The identification packet: type 1, "vorbis", version 0, channels, rate.
    if (n < packet + 16 || b[packet] != 1 || std::memcmp(&b[packet + 1], "vorbis", 6) != 0 ||
        Le32(&b[packet + 7]) != 0)
        return false;
    out.channels = b[packet + 11];
    const std::uint32_t rate = Le32(&b[packet + 12]);
    if (out.channels == 0 || rate == 0 || rate > 1000000) return false;
    out.sampleRate = static_cast<int>(rate);
    const std::uint32_t serial = Le32(&b[14]);
    // The last page of the stream that ends a packet carries the count of frames decoded by its end.
    for (size_t at = n - kOggPageHeader + 1; at-- > 0;) {
        if (b[at] != 'O' || std::memcmp(&b[at], "OggS", 4) != 0 || Le32(&b[at + 14]) != serial) continue;
        std::uint64_t granule = 0;
        for (int i = 7; i >= 0; --i)
            granule = granule << 8 | b[at + 6 + static_cast<size_t>(i)];
        if (granule == ~std::uint64_t{0}) continue;  // no packet ends on this page
        out.frames = granule;
        return true;
    }
    return false;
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
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "sound file " + path + " does not exist or cannot be read";
        return nullptr;
    }
    auto bytes = std::make_shared<std::vector<unsigned char>>(
        static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()))) {
        error = "sound file " + path + " cannot be read";
        return nullptr;
    }
    OggVorbisHeader header;
    if (!ReadOggVorbisHeader(*bytes, header)) {
        error = "sound file " + path + " is not ogg vorbis (no vorbis identification header)";
        return nullptr;
    }
    const std::uint64_t frames = header.frames;
    auto c = std::make_shared<AudioClip>();
    c->sampleRate = header.sampleRate;
    // More than two channels are mixed down to stereo by the decoder.
    c->channels = header.channels >= 2 ? 2 : 1;
    c->length = static_cast<float>(static_cast<double>(frames) / c->sampleRate);
    if (frames == 0) {
        error = "sound file " + path + " holds no samples";
        return nullptr;
    }
    c->name = path;
    if (c->length > g_streamThreshold)
        c->streamFile = path;  // read again while it plays; the bytes read here go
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
