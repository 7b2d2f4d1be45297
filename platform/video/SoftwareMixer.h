#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/media/VideoDisplay.h"

struct AVFrame;

namespace qvl::media {
class VideoFrame;
}

namespace qvl::video {

// The video mixer's conversion done on the CPU: a decoded frame made RGB at its own size with
// the matrix, input range, procamp and output range of `PictureColour`, the chroma read between
// its samples as the GL's linear filter reads it and an alpha plane composited over black, so
// that the picture is the one the GL's mixer would draw. For a software GL, where the GL's
// passes are CPU work too, and dearer.
class SoftwareMixer {
 public:
  SoftwareMixer();
  ~SoftwareMixer();
  SoftwareMixer(const SoftwareMixer&) = delete;
  SoftwareMixer& operator=(const SoftwareMixer&) = delete;

  // The frame as AV_PIX_FMT_BGRA (top row first), or null for a format the mixers do not draw.
  // The output buffer is used again once nobody else holds the frame made in it.
  std::shared_ptr<const media::VideoFrame> Convert(const media::VideoFrame& frame, std::uint32_t nominalRange,
                                                   const media::ProcAmpValues& procAmp);

 private:
  // Where an output pixel's chroma is read: between two samples, the second weighted by `f`.
  struct Tap {
    int a = 0, b = 0;
    float f = 0.0f;
  };
  static void MakeTaps(std::vector<Tap>& taps, int size, int samples);
  // One row's chroma from the blended sample row (samples wide) to every pixel of the row.
  void Widen(const std::vector<float>& samples, std::vector<float>& pixels) const;

  AVFrame* out_ = nullptr;
  std::vector<Tap> columns_, rows_;
  std::vector<float> u_, v_;        // one row of chroma samples, between the two sample rows
  std::vector<float> pu_, pv_;      // the same for each pixel of the row
};

}  // namespace qvl::video
