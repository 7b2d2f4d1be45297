/*
 * Carries a sample's bytes with its times and flags. The bytes are either copied into an own
 * buffer or borrowed, with a shared pointer keeping their memory alive; Assign drops a borrowed
 * block.
 */
#include "platform/media/MediaSample.h"

#include <algorithm>

#include "platform/media/VideoFrame.h"

namespace qvl::media {

MediaSample::MediaSample(std::size_t capacity) : buffer_(capacity, 0) {}

HResult MediaSample::SetActualLength(std::size_t length) {
  if (length > Capacity()) return kInvalidArg;
  length_ = length;
  return kOk;
}

void MediaSample::Assign(const std::uint8_t* data, std::size_t size) {
  borrowed_ = nullptr;
  borrowedSize_ = 0;
  keep_.reset();
  // The buffer only grows, so a reused sample seldom allocates; length_ holds the size in use.
  if (buffer_.size() < size) buffer_.resize(size);
  if (size != 0) std::copy(data, data + size, buffer_.begin());
  length_ = size;
}

void MediaSample::Borrow(std::uint8_t* data, std::size_t size, std::shared_ptr<void> keep) {
  borrowed_ = data;
  borrowedSize_ = data != nullptr ? size : 0;
  keep_ = std::move(keep);
  length_ = borrowedSize_;
}

HResult MediaSample::GetTime(RefTime& start, RefTime& stop) const {
  if (!start_) return kSampleTimeNotSet;
  start = *start_;
  // Without a stop time the sample lasts one unit: a start of 500 gives 501.
  stop = stop_ ? *stop_ : *start_ + 1;
  return kOk;
}

void MediaSample::SetTime(RefTime start, RefTime stop) {
  start_ = start;
  stop_ = stop;
}

void MediaSample::SetTime(RefTime start) {
  start_ = start;
  stop_.reset();
}

void MediaSample::ClearTime() {
  start_.reset();
  stop_.reset();
}

// Clears everything but the own buffer, whose storage serves the next use.
void MediaSample::Reset() {
  borrowed_ = nullptr;
  borrowedSize_ = 0;
  keep_.reset();
  length_ = 0;
  ClearTime();
  syncPoint_ = discontinuity_ = preroll_ = false;
  mediaType_.reset();
  frame_.reset();
}

}  // namespace qvl::media
