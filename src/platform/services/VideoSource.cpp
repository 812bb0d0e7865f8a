/*
 * Plays a clip as a small state machine driven by the frame loop. Play() opens the decoder and
 * enters Starting; the next Update() shows the first picture, and LateUpdate() of that frame moves
 * to Playing and raises `started`. From then on Update() adds the scaled frame time to time_, and
 * Advance() pulls pictures from the decoder until one is not yet due. That one waits in pending_
 * for a later frame.
 */
#include "platform/services/VideoSource.h"

#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"

namespace nyx {

NYX_REGISTER_COMPONENT(VideoSource);

namespace {
// Seconds: a picture due within this is shown. Containers keep times in milliseconds, so a
// picture of a 12-a-second clip is stamped 0.167 s for its 1/6 s.
constexpr double kTimeSlack = 1e-3;
}  // namespace

std::string VideoSource::ResolvedPath() const {
    if (!url.empty() && url.front() == '/') return url;
    return Assets::Root() + "/" + url;
}

void VideoSource::Awake() {
    if (playOnAwake) Play();
}

void VideoSource::ShowOn(std::shared_ptr<Texture> t) {
    texture_ = std::move(t);
    if (auto* image = GetComponent<RawImage>()) image->texture = AssetRef<Texture>(texture_);
}

void VideoSource::Play() {
    // Only a stopped player starts, so a clip that has ended needs Stop() before it can play
    // again.
    if (state_ != State::Stopped) return;
    state_ = State::Starting;
    time_ = 0;
    sawFrame_ = false;
    havePending_ = false;
    decoding_ = false;
    loopStart_ = lastTime_ = endAt_ = 0;
    framesShown_ = 0;
    loops_ = 0;
    std::string error;
    const std::string what = "video \"" + url + "\" on \"" + gameObject()->name + "\"";
    if (url.empty()) {
        error = "no clip is set";
    } else if (decoder_.Open(ResolvedPath(), error)) {
        decoding_ = true;
        return;
    }
    // State stays Starting with decoding_ false, so Update() leaves the picture alone and
    // LateUpdate() still raises `started`.
    Log::Error(what + ": cannot play it (" + error + "); it shows an empty picture");
    ShowOn(Texture::Solid("video/empty", 2, 2, {0, 0, 0, 1}));
}

void VideoSource::Stop() {
    state_ = State::Stopped;
    time_ = 0;
    havePending_ = false;
    decoding_ = false;
}

void VideoSource::OnDisable() {
    Stop();
}

void VideoSource::Show(VideoDecoder::Frame& f) {
    // The name is compared as well as the size, so a changed url gets a new texture even when both
    // clips measure the same.
    if (!texture_ || texture_->width != decoder_.width() || texture_->height != decoder_.height() ||
        texture_->name != "video/" + url) {
        auto t = std::make_shared<Texture>();
        t->name = "video/" + url;
        t->width = decoder_.width();
        t->height = decoder_.height();
        t->repeat = false;
        t->smooth = true;
        ShowOn(std::move(t));
    }
    // Swapping avoids copying the pixels; afterwards `f` holds the previous picture's buffer, and
    // the raised version marks the texture as changed.
    texture_->pixels.swap(f.rgba);
    ++texture_->version;
    ++framesShown_;
}

bool VideoSource::Advance() {
    const std::string what = "video \"" + url + "\" on \"" + gameObject()->name + "\"";
    // The cap bounds one call: a looping clip with a single picture at 0 s and no stated rate has
    // duration 0, so loopStart_ would never move past time_.
    for (int guard = 0; decoding_ && guard < 100000; ++guard) {
        if (!havePending_) {
            std::string error;
            switch (decoder_.Next(pending_, error)) {
                case VideoDecoder::Result::Frame:
                    havePending_ = true;
                    lastTime_ = pending_.time;
                    break;
                case VideoDecoder::Result::Damaged:
                    Log::Error(what + " is damaged: " + error + "; playback ends at the last good picture");
                    endAt_ = time_;
                    decoding_ = false;
                    return false;
                case VideoDecoder::Result::End: {
                    const double rate = decoder_.frameRate();
                    // The last picture lasts one frame interval: at 10 frames a second, a last
                    // time of 1.9 s gives a duration of 2.0 s.
                    const double duration = lastTime_ + (rate > 0 ? 1.0 / rate : 0.0);
                    if (!isLooping) {
                        endAt_ = loopStart_ + duration;  // the last picture stays its own time
                        decoding_ = false;
                        return false;
                    }
                    if (framesShown_ == 0) {  // nothing to loop over
                        decoding_ = false;
                        return false;
                    }
                    loopStart_ += duration;
                    if (!decoder_.Rewind(error)) {
                        Log::Error(what + ": " + error + "; it does not loop");
                        endAt_ = time_;
                        decoding_ = false;
                        return false;
                    }
                    ++loops_;
                    continue;
                }
            }
        }
        // At time_ = 1/6 s a picture stamped 0.167 s is shown, since 0.167 is below 0.1677. After
        // a long frame several pictures may be due, and the last one stays.
        if (loopStart_ + pending_.time > time_ + kTimeSlack) return true;
        Show(pending_);
        havePending_ = false;
    }
    return decoding_;
}

void VideoSource::Update() {
    if (state_ == State::Starting) {
        // Play() may be called between Update() and LateUpdate(); without this flag `started`
        // would be raised before the first picture was shown.
        sawFrame_ = true;
        if (decoding_) {
            Advance();  // the first picture, due at time 0
            if (framesShown_ == 0) {
                // Nothing shown (a damaged clip was reported): an empty picture, as for a missing one.
                decoding_ = false;
                ShowOn(Texture::Solid("video/empty", 2, 2, {0, 0, 0, 1}));
            }
        }
        return;
    }
    if (state_ != State::Playing) return;
    time_ += Time::deltaTime();
    if (decoding_) Advance();
    if (!decoding_ && framesShown_ > 0 && time_ + kTimeSlack >= endAt_) state_ = State::Ended;
}

void VideoSource::LateUpdate() {
    if (state_ != State::Starting || !sawFrame_) return;
    state_ = State::Playing;
    started.Raise(*this);
}

}  // namespace nyx
