#pragma once

#include <cstdint>

struct AVFrame;

namespace qvl::media {

// One decoded picture: owns a reference to libavcodec's frame, so the planes stay valid for as
// long as the sample that carries it.
class VideoFrame {
 public:
  // Takes a new reference to frame; the caller keeps its own.
  explicit VideoFrame(const AVFrame* frame);
  ~VideoFrame();
  VideoFrame(const VideoFrame&) = delete;
  VideoFrame& operator=(const VideoFrame&) = delete;

  int Width() const;
  int Height() const;
  int PixelFormat() const;  // AVPixelFormat
  const std::uint8_t* Plane(int index) const;
  int Stride(int index) const;
  const AVFrame* Av() const { return frame_; }

 private:
  AVFrame* frame_ = nullptr;
};

}  // namespace qvl::media
