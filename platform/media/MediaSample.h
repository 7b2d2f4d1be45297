#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/media/MediaType.h"
#include "platform/media/Result.h"
#include "platform/media/UninitialisedAllocator.h"

namespace qvl::media {

class VideoFrame;

// One buffer travelling between pins: bytes (a fixed capacity with an actual length), start and
// stop times in 100 ns units, the sync-point, discontinuity and preroll flags, an optional new
// media type (a format change from this sample on), and for decoded video the frame itself.
// The bytes are the sample's own, or borrowed from their owner (a splitter's packet) so that
// they travel downstream without a copy.
class MediaSample {
 public:
  explicit MediaSample(std::size_t capacity = 0);

  std::uint8_t* Data() { return borrowed_ != nullptr ? borrowed_ : buffer_.data(); }
  const std::uint8_t* Data() const { return borrowed_ != nullptr ? borrowed_ : buffer_.data(); }
  std::size_t Capacity() const { return borrowed_ != nullptr ? borrowedSize_ : buffer_.size(); }
  std::size_t ActualLength() const { return length_; }
  HResult SetActualLength(std::size_t length);
  // Grows the own buffer when needed and copies bytes in (a borrowed view is let go first).
  void Assign(const std::uint8_t* data, std::size_t size);
  // Shows size bytes at data, which keep holds alive, instead of copying them; they are let go
  // by Reset, Assign, Borrow or the end of the sample. The own buffer stays as it is.
  void Borrow(std::uint8_t* data, std::size_t size, std::shared_ptr<void> keep);

  // kOk with both times, kSampleTimeNotSet without a start time; a start without a stop gives
  // stop = start + 1 and kOk as the Windows samples did (VFW_S_NO_STOP_TIME aside).
  HResult GetTime(RefTime& start, RefTime& stop) const;
  void SetTime(RefTime start, RefTime stop);
  void SetTime(RefTime start);
  void ClearTime();
  bool HasTime() const { return start_.has_value(); }

  bool IsSyncPoint() const { return syncPoint_; }
  void SetSyncPoint(bool on) { syncPoint_ = on; }
  bool IsDiscontinuity() const { return discontinuity_; }
  void SetDiscontinuity(bool on) { discontinuity_ = on; }
  bool IsPreroll() const { return preroll_; }
  void SetPreroll(bool on) { preroll_ = on; }

  const std::optional<MediaType>& NewMediaType() const { return mediaType_; }
  void SetNewMediaType(std::optional<MediaType> type) { mediaType_ = std::move(type); }

  const std::shared_ptr<const VideoFrame>& Frame() const { return frame_; }
  void SetFrame(std::shared_ptr<const VideoFrame> frame) { frame_ = std::move(frame); }

  // Back to the state of a fresh buffer (length 0, no times, no flags, nothing borrowed),
  // keeping the own buffer.
  void Reset();

 private:
  MediaBytes buffer_;
  std::uint8_t* borrowed_ = nullptr;
  std::size_t borrowedSize_ = 0;
  std::shared_ptr<void> keep_;
  std::size_t length_ = 0;
  std::optional<RefTime> start_;
  std::optional<RefTime> stop_;
  bool syncPoint_ = false;
  bool discontinuity_ = false;
  bool preroll_ = false;
  std::optional<MediaType> mediaType_;
  std::shared_ptr<const VideoFrame> frame_;
};

using SamplePtr = std::shared_ptr<MediaSample>;

}  // namespace qvl::media
