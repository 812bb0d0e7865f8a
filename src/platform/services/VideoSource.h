#pragma once
// The engine's video player: a component that plays a clip into the raw image on its object.
//
// The clip (`url`, a file under the game's data such as "video/intro.webm") is decoded on the game
// thread by VideoDecoder, in the loops with a window and headless alike. Its pictures go into
// `texture()`, which the player puts into the RawImage on the same object; the renderer uploads
// each new picture. Playback keeps to the clip's own timing on the game clock (scaled frame time):
// the picture shown is the last one whose time has come. `started` is raised at the end of the
// frame that shows the first picture.
//
// A clip that cannot be opened, or that is damaged before its first picture, is reported in the
// log and plays as an empty (black) picture: `started` is still raised, so what waits on it goes
// on. A clip damaged later is reported and stops at its last good picture.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/render/Texture.h"
#include "platform/services/ServiceEvent.h"
#include "platform/services/VideoDecoder.h"

namespace nyx {

class VideoSource : public Component {
    NYX_COMPONENT(VideoSource)
public:
    std::string url;          // the clip, relative to the game's data directory (or absolute)
    bool playOnAwake = true;  // Play() at creation
    bool isLooping = false;
    template <class V>
    void fields(V& v) {
        v("url", url);
        v("playOnAwake", playOnAwake);
        v("isLooping", isLooping);
    }

    /// Raised once per Play(), when playback has started.
    ServiceEvent<VideoSource&> started;

    void Play();
    void Stop();
    /// Playing: started and not yet at the end of a clip that does not loop.
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPrepared() const { return state_ != State::Stopped; }
    /// Seconds played since `started` (scaled frame time).
    double time() const { return time_; }

    /// The picture shown; null before the first one.
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    /// Pictures shown since Play(), counting each picture once per pass of a loop.
    long framesShown() const { return framesShown_; }
    /// Times the clip went back to its start.
    int loopCount() const { return loops_; }
    /// The clip's size and rate; 0 when nothing could be opened.
    int width() const { return decoder_.width(); }
    int height() const { return decoder_.height(); }
    double frameRate() const { return decoder_.frameRate(); }
    /// The path the clip was read from, with `url` resolved.
    std::string ResolvedPath() const;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

    VideoSource() = default;
    // Listeners and playback belong to the original, not to copies.
    VideoSource(const VideoSource& o)
        : Component(o), url(o.url), playOnAwake(o.playOnAwake), isLooping(o.isLooping) {}

private:
    enum class State { Stopped, Starting, Playing, Ended };
    void ShowOn(std::shared_ptr<Texture> t);
    void Show(VideoDecoder::Frame& f);
    /// Shows every picture whose time has come; false when playback cannot go on.
    bool Advance();

    State state_ = State::Stopped;
    double time_ = 0;
    bool sawFrame_ = false;  // a frame's updates ran since Play()
    VideoDecoder decoder_;
    std::shared_ptr<Texture> texture_;
    VideoDecoder::Frame pending_;  // decoded, waiting for its time
    bool havePending_ = false;
    bool decoding_ = false;  // the decoder can give more pictures
    double loopStart_ = 0;   // game time at which the current pass of the clip began
    double lastTime_ = 0;    // time of the last picture read in this pass
    double endAt_ = 0;       // game time at which a clip that does not loop has played out
    long framesShown_ = 0;
    int loops_ = 0;
};

}  // namespace nyx
