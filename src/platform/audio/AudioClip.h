#pragma once
// A sound clip: decoded samples and their length.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"

namespace nyx {

class AudioClip final : public Asset {
public:
    static constexpr const char* kKind = "AudioClip";
    float length = 0;             // seconds
    int sampleRate = 44100;
    int channels = 1;
    std::vector<short> samples;   // interleaved; may be empty for clips made in code

    /// A silent clip of the given length (provisional content, tests).
    static std::shared_ptr<AudioClip> Make(const std::string& name, float seconds);
};

}  // namespace nyx
