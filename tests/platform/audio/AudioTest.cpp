// Sound: clips decoded from ogg, sources on the null device and on OpenAL's loopback device (the
// real library mixing into memory), listener volume, 3-D positions and background pausing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenALDevice.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/Log.h"

namespace nyx {
namespace {

const std::string kDataRoot = std::string(NYX_SOURCE_DIR) + "/tests/platform/audio/data";

/// A sine tone made in code: mono, 44.1 kHz.
std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds, float amplitude = 0.5f) {
    // The fraction of a sample is cut off: 0.1 s gives 4410 samples.
    std::vector<short> s(static_cast<size_t>(seconds * 44100));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<short>(amplitude * 32767 *
                                  std::sin(2 * kPi * 440.0f * static_cast<float>(i) / 44100.0f));
    // At the default amplitude of 0.5 a sine has an RMS of about 0.35, so the tests' limit of 0.05
    // for "heard" leaves a wide margin for mixing losses.
    return AudioClip::FromSamples(name, std::move(s), 44100, 1);
}

/// Root-mean-square level of the channel `ch` (0 left, 1 right) of an interleaved stereo mix.
double Rms(const std::vector<float>& mix, int ch) {
    double sum = 0;
    size_t n = 0;
    // Starts at the channel's own sample and steps over the other one, so n counts only the
    // samples that were added.
    for (size_t i = static_cast<size_t>(ch); i < mix.size(); i += 2, ++n)
        sum += mix[i] * mix[i];
    // An empty mix counts as silence instead of dividing by zero.
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
}

// Sets up the sound tests: assets come from the test data, sources are made on demand, and the
// mixed output is measured by its level. Tests that measure sound open the loopback device first;
// the others run on whatever device the engine starts with.
class Audio : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Assets::SetRoot(kDataRoot);
        AudioSource::SetListenerVolume(1);
    }
    void TearDown() override {
        EngineTest::TearDown();
        Assets::SetRoot("");
        // Listener volume, asset root and stream threshold are static and outlive a test, so each
        // is put back for the next one.
        AudioSource::SetListenerVolume(1);
        AudioClip::SetStreamThreshold(20);
    }
    AudioSystem& audio() { return *engine().module<AudioSystem>(); }
    // The clip may be null, for a source that only plays one-shots.
    AudioSource* Source(std::shared_ptr<AudioClip> clip) {
        auto* s = scene().CreateGameObject("Speaker")->AddComponent<AudioSource>();
        s->clip = AssetRef<AudioClip>(std::move(clip));
        return s;
    }
    /// Mixes `frames` frames and returns the loopback output of the last one.
    const std::vector<float>& Mix(int frames) {
        Frames(frames);
        // This is a reference and not a copy, so work out the level before mixing again.
        return audio().device()->lastMix();
    }
};

TEST_F(Audio, ClipsLoadFromOggByName) {
    std::string err;
    auto a = Assets::Load(AudioClip::kKind, "sounds/tone", err);
    auto clip = std::dynamic_pointer_cast<AudioClip>(a);
    ASSERT_TRUE(clip) << err;
    EXPECT_NEAR(clip->length, 1.5f, 0.01f);
    EXPECT_EQ(clip->sampleRate, 44100);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_FALSE(clip->streamed());
    // Decoded when first asked for, not at load.
    EXPECT_TRUE(clip->samples.empty());
    EXPECT_TRUE(clip->hasPcm());
    // 1.5 s at 44100 samples a second in one channel are 66150 samples. The call to pcm() is also
    // what fills `samples`.
    EXPECT_EQ(clip->pcm().size(), 66150u);
    EXPECT_EQ(clip->samples.size(), 66150u);
    EXPECT_NEAR(clip->length, 1.5f, 0.01f);

    // Errors name what is wrong and load nothing.
    std::string dir = dataDir();
    std::filesystem::create_directories(dir + "/sounds");
    // The file exists and has the right ending, so the refusal has to come from its content.
    std::ofstream(dir + "/sounds/junk.ogg") << "this is not a sound";
    Assets::SetRoot(dir);
    struct Case {
        const char* name;
        const char* says;
    } cases[] = {{"sounds/missing", "does not exist"},
                 {"sounds/junk", "not ogg vorbis"},
                 {"../etc/passwd", "not a sound clip name"},
                 {"", "not a sound clip name"}};
    for (auto& c : cases) {
        std::string e;
        EXPECT_FALSE(Assets::Load(AudioClip::kKind, c.name, e)) << c.name;
        EXPECT_NE(e.find(c.says), std::string::npos) << c.name << ": " << e;
    }
}

/// The same playback rules on both devices, for clips in memory and for clips decoded while
/// they play: the position advances with frame time, can be set, wraps when looping and the source
/// stops at the end otherwise.
TEST_F(Audio, PlaybackPositionAdvancesAndCanBeSetOnEveryDevice) {
    struct Case {
        const char* label;
        bool loopback;
        bool streamed;
    } cases[] = {
        {"null device", false, false}, {"OpenAL, in memory", true, false}, {"OpenAL, streamed", true, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.loopback) {
            ASSERT_TRUE(audio().OpenLoopback());
        }
        // Set before loading, since it decides how the clip is loaded: the 1.5 s tone is above a
        // threshold of 1 and is streamed, and below 20 it is kept in memory.
        AudioClip::SetStreamThreshold(c.streamed ? 1.0f : 20.0f);
        std::string err;
        auto clip = AudioClip::LoadOgg(kDataRoot + "/sounds/tone.ogg", err);
        ASSERT_TRUE(clip) << err;
        ASSERT_EQ(clip->streamed(), c.streamed);
        AudioSource* s = Source(clip);

        s->Play();
        Frames(30);
        EXPECT_TRUE(s->isPlaying());
        EXPECT_NEAR(s->time(), 0.5f, 0.02f);
        if (c.loopback) {
            EXPECT_GT(Rms(audio().device()->lastMix(), 0), 0.05);  // really heard
        }

        s->SetTime(1.0f);
        Frames(6);
        // 6 frames after the jump to 1.0 make 1.1 s.
        EXPECT_NEAR(s->time(), 1.1f, 0.02f);

        s->Pause();
        Frames(10);
        EXPECT_NEAR(s->time(), 1.1f, 0.02f);
        s->UnPause();

        // 1.1 + 0.5 = 1.6 s lies past the end, so the source stops and its position goes back to
        // 0.
        Frames(30);  // past the end at 1.5 s
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(s->time(), 0.0f);

        s->loop = true;
        s->Play();
        s->SetTime(1.4f);
        Frames(12);  // 1.4 + 0.2 wraps to 0.1
        EXPECT_TRUE(s->isPlaying());
        EXPECT_NEAR(s->time(), 0.1f, 0.02f);

        s->Stop();
        Frames(1);
        EXPECT_FALSE(s->isPlaying());
        // Each row opens its own device, so the device and the source are removed before the next
        // one begins.
        audio().CloseDevice();
        Destroy(s->gameObject());
        Frames(1);
    }
}

TEST_F(Audio, ALongClipIsDecodedFromItsFileAndOneWhoseFileWentIsSilentAndToldOnce) {
    ASSERT_TRUE(audio().OpenLoopback());
    AudioClip::SetStreamThreshold(1.0f);
    const std::string file = dataDir() + "/long.ogg";
    // A copy in the test's own folder, because the file is deleted later and the shared test data
    // must stay.
    std::filesystem::copy_file(kDataRoot + "/sounds/tone.ogg", file);
    std::string err;
    auto clip = AudioClip::LoadOgg(file, err);
    ASSERT_TRUE(clip) << err;
    ASSERT_TRUE(clip->streamed());
    EXPECT_EQ(clip->encoded, nullptr) << "the file's bytes are held while nothing plays";
    EXPECT_NEAR(clip->length, 1.5f, 0.01f);
    AudioSource* s = Source(clip);
    s->Play();
    EXPECT_GT(Rms(Mix(10), 0), 0.05);
    s->Stop();

    // Gone while the game runs: played again, it is silent and said once, nothing else breaks.
    std::filesystem::remove(file);
    Log::ClearHistory();
    // Played twice, so a message written on every Play would be counted as 2 below.
    for (int i = 0; i < 2; ++i) {
        s->Play();
        EXPECT_LT(Rms(Mix(6), 0), 1e-4);
        s->Stop();
        Frames(1);
    }
    // Counts the matching log lines; each comparison adds 0 or 1.
    int told = 0;
    for (auto& e : Log::History())
        told += e.text.find("cannot be decoded any more") != std::string::npos;
    EXPECT_EQ(told, 1);
}

TEST_F(Audio, ListenerAndSourceVolumeScaleWhatIsHeard) {
    ASSERT_TRUE(audio().OpenLoopback());
    AudioSource* s = Source(Tone("tone", 2));
    s->Play();
    // The level at full volume is the reference. Later levels are divided by it, so the test does
    // not depend on the device's absolute loudness.
    double full = Rms(Mix(10), 0);
    ASSERT_GT(full, 0.05);

    AudioSource::SetListenerVolume(0.25f);
    double quarter = Rms(Mix(5), 0);
    // Volume scales the amplitude directly, and RMS scales with it, so a volume of 0.25 gives a
    // quarter of the level.
    EXPECT_NEAR(quarter / full, 0.25, 0.02);

    // Back to 1 first, or the two volumes would multiply and give 0.125 instead of 0.5.
    AudioSource::SetListenerVolume(1);
    s->volume = 0.5f;
    EXPECT_NEAR(Rms(Mix(5), 0) / full, 0.5, 0.03);

    s->Stop();
    EXPECT_LT(Rms(Mix(5), 0), 1e-4);
}

TEST_F(Audio, PositionedSourcesAreHeardFromTheirSideOfTheListener) {
    ASSERT_TRUE(audio().OpenLoopback());
    GameObject* cam = scene().CreateGameObject("Camera");
    // Sound is heard from the camera with this tag, so turning it swaps the sides although the
    // source stays in place.
    cam->tag = "MainCamera";
    AudioSource* s = Source(Tone("tone", 4));
    s->spatialBlend = 1;
    s->loop = true;
    s->gameObject()->transform()->SetPosition({3, 0, 0});  // to the right of a camera looking along +z
    s->Play();

    struct Case {
        float yaw;
        bool heardOnTheRight;
    } cases[] = {{0, true}, {180, false}, {90, false}};  // yaw 90: +x is straight ahead
    for (auto& c : cases) {
        SCOPED_TRACE(c.yaw);
        cam->transform()->SetEulerAngles({0, c.yaw, 0});
        const auto& mix = Mix(5);
        double l = Rms(mix, 0), r = Rms(mix, 1);
        if (c.yaw == 90) {
            // With the source straight ahead both ears get the same level, so the ratio is near 1.
            EXPECT_NEAR(l / r, 1.0, 0.1);
        } else {
            EXPECT_EQ(r > l * 1.5, c.heardOnTheRight) << "left " << l << " right " << r;
        }
    }

    // Farther away is quieter; a flat source ignores its position.
    cam->transform()->SetEulerAngles({0, 0, 0});
    double near = Rms(Mix(5), 1);
    s->gameObject()->transform()->SetPosition({12, 0, 0});
    double far = Rms(Mix(5), 1);
    // The distance grows from 3 to 12, and the level must drop to less than half.
    EXPECT_LT(far, near * 0.5);
    // Still 12 to the right, but with no spatial blend both channels have to be equally loud.
    s->spatialBlend = 0;
    const auto& flat = Mix(5);
    EXPECT_NEAR(Rms(flat, 0) / Rms(flat, 1), 1.0, 0.05);
}

TEST_F(Audio, BackgroundPauseSilencesAndHoldsPositions) {
    for (bool loopback : {false, true}) {
        SCOPED_TRACE(loopback ? "OpenAL" : "null device");
        if (loopback) {
            ASSERT_TRUE(audio().OpenLoopback());
        }
        AudioSource* s = Source(Tone("tone", 3));
        s->Play();
        Frames(6);
        audio().SetBackgroundPaused(true);
        Frames(30);
        // Only the 6 frames before the pause count: 0.1 s, however long the pause lasts.
        EXPECT_NEAR(s->time(), 0.1f, 0.02f);
        // A background pause is not a stop: the source still reports playing and goes on from 0.1
        // to 0.2 s afterwards without a new Play.
        EXPECT_TRUE(s->isPlaying());
        if (loopback) {
            EXPECT_LT(Rms(audio().device()->lastMix(), 0), 1e-4);
        }
        audio().SetBackgroundPaused(false);
        Frames(6);
        EXPECT_NEAR(s->time(), 0.2f, 0.02f);
        audio().CloseDevice();
        Destroy(s->gameObject());
        Frames(1);
    }
}

TEST_F(Audio, OneShotsMixOverTheClipAndFreeTheirVoice) {
    ASSERT_TRUE(audio().OpenLoopback());
    // No clip of its own: a one-shot brings its clip along and must sound without one on the
    // source.
    AudioSource* s = Source(nullptr);
    s->PlayOneShot(AssetRef<AudioClip>(Tone("blip", 0.1f)), 0.5f);
    EXPECT_EQ(s->oneShotCount(), 1);
    EXPECT_GT(Rms(Mix(1), 0), 0.05);
    EXPECT_EQ(audio().device()->voiceCount(), 1);
    Frames(12);
    // 12 frames are 0.2 s, twice the length of the blip, so its voice must have been given back by
    // then.
    EXPECT_EQ(audio().device()->voiceCount(), 0);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(Audio, DestroyedSourcesStopSounding) {
    ASSERT_TRUE(audio().OpenLoopback());
    AudioSource* s = Source(Tone("tone", 3));
    // A looping tone never ends by itself, so the silence below can only come from destroying the
    // source.
    s->loop = true;
    s->Play();
    EXPECT_GT(Rms(Mix(2), 0), 0.05);
    Destroy(s->gameObject());
    Frames(1);
    EXPECT_LT(Rms(Mix(2), 0), 1e-4);
    // Silence alone is not enough: the voice has to be released too, or destroyed sources would go
    // on using up voices.
    EXPECT_EQ(audio().device()->voiceCount(), 0);
}

}  // namespace
}  // namespace nyx
