#pragma once
// The engine's video player: a component that plays a clip into the raw image on its object.
//
// NOTE: the desktop build decodes no video. Play() starts a stand-in playback that shows nothing
// and advances `time` with the frame time; `started` is raised at the end of the first frame after
// Play(), the moment a real player would have shown the clip's first picture. A phone port
// replaces the playback, not the interface.
#include <string>

#include "platform/core/Component.h"
#include "platform/services/ServiceEvent.h"

namespace nyx {

class VideoSource : public Component {
    NYX_COMPONENT(VideoSource)
public:
    std::string url;          // the clip (content); the desktop stand-in does not open it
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
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPrepared() const { return state_ != State::Stopped; }
    /// Seconds played since `started` (scaled frame time).
    double time() const { return time_; }

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

    VideoSource() = default;
    // Listeners belong to the original, not to copies.
    VideoSource(const VideoSource& o)
        : Component(o), url(o.url), playOnAwake(o.playOnAwake), isLooping(o.isLooping) {}

private:
    enum class State { Stopped, Starting, Playing };
    State state_ = State::Stopped;
    double time_ = 0;
    bool sawFrame_ = false;  // a frame's updates ran since Play()
};

}  // namespace nyx
