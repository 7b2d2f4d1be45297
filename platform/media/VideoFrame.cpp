/*
 * Holds its own cloned reference to an AVFrame and reads size, format and planes from it, giving
 * 0, -1 or null when the clone failed or the plane index is out of range.
 */
#include "platform/media/VideoFrame.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace qvl::media {

VideoFrame::VideoFrame(const AVFrame* frame) : frame_(av_frame_clone(frame)) {}

VideoFrame::~VideoFrame() { av_frame_free(&frame_); }

int VideoFrame::Width() const { return frame_ ? frame_->width : 0; }
int VideoFrame::Height() const { return frame_ ? frame_->height : 0; }
int VideoFrame::PixelFormat() const { return frame_ ? frame_->format : -1; }

const std::uint8_t* VideoFrame::Plane(int index) const {
  return frame_ && index >= 0 && index < AV_NUM_DATA_POINTERS ? frame_->data[index] : nullptr;
}

int VideoFrame::Stride(int index) const {
  return frame_ && index >= 0 && index < AV_NUM_DATA_POINTERS ? frame_->linesize[index] : 0;
}

}  // namespace qvl::media
