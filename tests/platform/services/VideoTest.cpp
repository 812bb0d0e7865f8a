// The video player decodes real clips: the committed test clip has 12 frames of 64 x 48 at 12
// frames a second, frame n a flat grey that rises with n, so the picture shown names its frame.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "frontend/VideoPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/services/VideoDecoder.h"
#include "platform/services/VideoSource.h"
#include "platform/ui/Image.h"

namespace nyx {
namespace {

const std::string kClip = std::string(NYX_SOURCE_DIR) + "/tests/data/steps.webm";
constexpr int kFrames = 12;

/// The red level of the clip's middle pixel.
int Level(const std::vector<unsigned char>& rgba, int w, int h) {
    return rgba[(static_cast<size_t>(h / 2) * static_cast<size_t>(w) + static_cast<size_t>(w / 2)) * 4];
}

/// The red levels of all frames of the clip, read straight through.
std::vector<int> Levels() {
    VideoDecoder d;
    std::string error;
    EXPECT_TRUE(d.Open(kClip, error)) << error;
    std::vector<int> out;
    VideoDecoder::Frame f;
    while (d.Next(f, error) == VideoDecoder::Result::Frame)
        out.push_back(Level(f.rgba, d.width(), d.height()));
    return out;
}

/// The frame number that a red level shows, from the clip's own first and last levels.
int FrameOf(int level, const std::vector<int>& levels) {
    double step = static_cast<double>(levels.back() - levels.front()) / (kFrames - 1);
    return static_cast<int>(std::lround((level - levels.front()) / step));
}

TEST(VideoDecoding, TheTestClipGivesItsFramesSizeAndTimesInOrderAndAgainAfterARewind) {
    VideoDecoder d;
    std::string error;
    ASSERT_TRUE(d.Open(kClip, error)) << error;
    EXPECT_EQ(d.width(), 64);
    EXPECT_EQ(d.height(), 48);
    EXPECT_DOUBLE_EQ(d.frameRate(), 12.0);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        VideoDecoder::Frame f;
        std::vector<int> levels;
        int n = 0;
        while (d.Next(f, error) == VideoDecoder::Result::Frame) {
            ASSERT_EQ(f.rgba.size(), 64u * 48u * 4u);
            EXPECT_NEAR(f.time, n / 12.0, 1e-3) << "frame " << n;
            EXPECT_EQ(f.rgba[3], 255);
            levels.push_back(Level(f.rgba, 64, 48));
            ++n;
        }
        ASSERT_EQ(n, kFrames);
        EXPECT_GT(levels.back() - levels.front(), 150);  // grey 16 to 214 of the encoded clip
        for (int i = 0; i < kFrames; ++i)
            EXPECT_EQ(FrameOf(levels[static_cast<size_t>(i)], levels), i);
        ASSERT_TRUE(d.Rewind(error)) << error;
    }
}

TEST(VideoDecoding, MissingAndTruncatedFilesAreReportedNotCrashedOn) {
    const std::string dir = test::TempDir("video-damaged");
    VideoDecoder d;
    std::string error;
    EXPECT_FALSE(d.Open(dir + "/none.webm", error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;

    // Not a video at all.
    std::ofstream(dir + "/text.webm") << "this is not a video";
    error.clear();
    EXPECT_FALSE(d.Open(dir + "/text.webm", error));
    EXPECT_FALSE(error.empty());

    // Cut in the middle: the frames before the cut, then the end or a reported damage.
    std::ifstream in(kClip, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(dir + "/cut.webm", std::ios::binary) << bytes.substr(0, bytes.size() * 2 / 3);
    ASSERT_TRUE(d.Open(dir + "/cut.webm", error)) << error;
    VideoDecoder::Frame f;
    int n = 0;
    VideoDecoder::Result r;
    while ((r = d.Next(f, error)) == VideoDecoder::Result::Frame)
        ++n;
    EXPECT_GT(n, 0);
    EXPECT_LT(n, kFrames);
    EXPECT_EQ(d.Next(f, error), r) << "a finished decoder stays finished";
    std::filesystem::remove_all(dir);
}

class VideoPlayback : public test::EngineTest {
protected:
    VideoSource* Source(const std::string& url, bool loop) {
        GameObject* go = scene().CreateGameObject("Video");
        go->SetActive(false);
        image = go->AddComponent<RawImage>();
        auto* v = go->AddComponent<VideoSource>();
        v->url = url;
        v->isLooping = loop;
        v->started += [this](VideoSource&) { ++started; };
        go->SetActive(true);  // creation: plays at once
        return v;
    }
    int Shown(VideoSource* v) {
        const Texture* t = v->texture().get();
        EXPECT_EQ(image->texture.get(), t) << "the picture goes to the raw image";
        return FrameOf(Level(t->pixels, t->width, t->height), levels);
    }
    RawImage* image = nullptr;
    int started = 0;
    std::vector<int> levels = Levels();
};

TEST_F(VideoPlayback, PicturesFollowTheClipsRateOnTheGameClockAndStopAtTheEnd) {
    VideoSource* v = Source(kClip, false);
    EXPECT_EQ(started, 0);
    Frames(1);
    EXPECT_EQ(started, 1) << "started with the first picture";
    ASSERT_NE(v->texture(), nullptr);
    EXPECT_EQ(v->texture()->width, 64);
    EXPECT_EQ(Shown(v), 0);
    unsigned version = v->texture()->version;
    // 12 frames a second on a 60-frame clock: a new picture every fifth frame.
    for (int frame = 1; frame <= 55; ++frame) {
        Frames(1);
        int expected = static_cast<int>(std::floor(v->time() * 12.0 + 1e-6));
        ASSERT_EQ(Shown(v), expected) << "at " << v->time() << " s";
    }
    EXPECT_EQ(v->framesShown(), 12);
    EXPECT_GT(v->texture()->version, version);
    EXPECT_TRUE(v->isPlaying());
    engine().RunSeconds(0.5f);
    EXPECT_FALSE(v->isPlaying()) << "a clip that does not loop ends";
    EXPECT_EQ(Shown(v), 11) << "and keeps its last picture";
    EXPECT_EQ(started, 1);
}

TEST_F(VideoPlayback, ALoopingClipStartsOverAndKeepsTime) {
    VideoSource* v = Source(kClip, true);
    Frames(1);
    engine().RunSeconds(2.5f);  // two passes of one second, then half of the third
    EXPECT_EQ(v->loopCount(), 2);
    EXPECT_TRUE(v->isPlaying());
    EXPECT_EQ(Shown(v), static_cast<int>(std::floor(v->time() * 12.0 + 1e-6)) % kFrames);
    EXPECT_EQ(v->framesShown(), 2 * kFrames + 7);
    EXPECT_EQ(started, 1);
}

TEST_F(VideoPlayback, AMissingClipIsLoggedAndPlaysBlackSoTheOverlayStillHides) {
    Log::ClearHistory();
    GameObject* cover = scene().CreateGameObject("Cover");
    GameObject* go = scene().CreateGameObject("Intro");
    go->SetActive(false);
    auto* img = go->AddComponent<RawImage>();
    auto* v = go->AddComponent<VideoSource>();
    v->url = "video/none.webm";
    go->AddComponent<VideoPlayer>()->loading = cover;
    go->SetActive(true);
    EXPECT_TRUE(Log::Contains("video \"video/none.webm\" on \"Intro\": cannot play it"));
    Frames(1);
    ASSERT_NE(img->texture.get(), nullptr);
    EXPECT_EQ(img->texture->GetPixel(0, 0).r, 0.0f);
    engine().RunSeconds(1.9f);
    EXPECT_TRUE(cover->activeSelf());
    engine().RunSeconds(0.2f);
    EXPECT_FALSE(cover->activeSelf());
    EXPECT_FALSE(img->enabled());
}

}  // namespace
}  // namespace nyx
