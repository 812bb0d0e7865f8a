#pragma once
// A sound clip: decoded samples and their length. Clips load by name from the game's data:
// "sounds/siren" is <assets>/sounds/siren.ogg. Long clips (music) are decoded from their file
// while they play, so a playlist of three-minute pieces holds nothing but a few buffers. Short
// clips are decoded when their samples are first asked for (the first time they sound), so a level
// loads without decoding every sound it might play.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"

namespace nyx {

class AudioClip final : public Asset {
public:
    static constexpr const char* kKind = "AudioClip";
    float length = 0;  // seconds
    int sampleRate = 44100;
    int channels = 1;
    /// Interleaved samples; empty for streamed clips, silent clips made in code, and short clips
    /// not decoded yet (pcm() decodes them).
    std::vector<short> samples;
    /// Ogg bytes in memory, for clips made in memory that are decoded while they play.
    std::shared_ptr<const std::vector<unsigned char>> encoded;
    /// The ogg file a long clip read from disk is decoded from while it plays.
    std::string streamFile;

    bool streamed() const { return encoded != nullptr || !streamFile.empty(); }
    /// The samples of a clip played from memory, decoded on the first call.
    const std::vector<short>& pcm();
    /// True when the clip plays from memory: it has samples or will have them once decoded.
    bool hasPcm() const { return !samples.empty() || undecoded_ != nullptr; }
    /// Frames (samples per channel) of the whole clip.
    long frameCount() const { return static_cast<long>(static_cast<double>(length) * sampleRate + 0.5); }

    /// A silent clip of the given length (provisional content, tests).
    static std::shared_ptr<AudioClip> Make(const std::string& name, float seconds);
    /// A clip from samples made in code (tests, generated sounds).
    static std::shared_ptr<AudioClip> FromSamples(const std::string& name, std::vector<short> samples,
                                                  int sampleRate, int channels);
    /// Decodes an ogg vorbis file. Clips longer than StreamThreshold() seconds are streamed.
    /// Returns null with `error` set when the file is missing or not ogg vorbis.
    static std::shared_ptr<AudioClip> LoadOgg(const std::string& path, std::string& error);

    /// Clips longer than this many seconds are decoded while they play (default 20).
    static float StreamThreshold();
    static void SetStreamThreshold(float seconds);

private:
    std::shared_ptr<const std::vector<unsigned char>> undecoded_;  // ogg bytes of a short clip
};

}  // namespace nyx
