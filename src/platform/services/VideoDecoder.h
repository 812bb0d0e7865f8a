#pragma once
// Reads the pictures of a video file (WebM/VP9, Ogg/Theora, anything FFmpeg's libraries know)
// one after the other as RGBA, bottom row first like a Texture.
#include <memory>
#include <string>
#include <vector>

namespace nyx {

class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    /// Opens the file's first video stream; false with `error` set when it cannot.
    bool Open(const std::string& path, std::string& error);
    bool isOpen() const;
    int width() const;
    int height() const;
    /// Frames a second as the file states it (the average rate); 0 when it states none.
    double frameRate() const;

    struct Frame {
        double time = 0;  // seconds from the clip's start
        std::vector<unsigned char> rgba;
    };
    enum class Result { Frame, End, Damaged };
    /// The next picture. End after the last one; Damaged (with `error` set) when the data cannot
    /// be read or decoded, after which the decoder gives nothing more until Rewind().
    Result Next(Frame& out, std::string& error);
    /// Back to the first picture; false with `error` set when the file cannot be sought.
    bool Rewind(std::string& error);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace nyx
