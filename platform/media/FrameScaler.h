#pragma once

#include <limits>
#include <memory>

#include "platform/media/MediaType.h"

struct AVFrame;
struct SwsContext;

namespace qvl::media {

class VideoFrame;

// Scales and converts decoded pictures with libswscale: a part of a frame into a size and a
// pixel format, with the filter asked. The context is kept for the next frame of the same
// shape, and so is the output buffer once nobody else holds the frame made in it.
class FrameScaler {
 public:
  // libswscale's filter flags (SWS_POINT, SWS_BICUBIC, ...; 0 is SWS_BILINEAR) and its two
  // parameters (the bicubic B and C, the Lanczos width); NaN leaves one at libswscale's default.
  struct Filter {
    int flags = 0;
    double params[2] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
  };

  FrameScaler();
  ~FrameScaler();
  FrameScaler(const FrameScaler&) = delete;
  FrameScaler& operator=(const FrameScaler&) = delete;

  // source (in frame pixels; an empty one is the whole frame) scaled to width x height in
  // format (an AVPixelFormat). The output keeps the frame's properties; a colour matrix the
  // frame leaves unset is written as the one its own height implies (BT.709 from 720 lines up,
  // else BT.601), so the picture keeps its colours at any size; into RGB that matrix and the
  // frame's input range give full-range RGB. Null when libswscale cannot do it.
  std::shared_ptr<const VideoFrame> Scale(const VideoFrame& frame, const Rect& source, int width, int height, int format,
                                          const Filter& filter);
  // The same with the bilinear filter.
  std::shared_ptr<const VideoFrame> Scale(const VideoFrame& frame, const Rect& source, int width, int height, int format);

 private:
  SwsContext* context_ = nullptr;
  AVFrame* out_ = nullptr;
};

}  // namespace qvl::media
