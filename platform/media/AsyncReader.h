#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/media/Allocator.h"
#include "platform/media/MediaSample.h"
#include "platform/media/Result.h"

namespace qvl::media {

// Pull-mode reading of a byte stream by a splitter (IAsyncReader). Queued requests are samples
// whose times are byte positions x 10000000; SyncRead reads at once.
class AsyncReader {
 public:
  virtual ~AsyncReader() = default;
  // The pool the splitter reads into: the preferred one or a new one, with 0 counts made
  // sensible (4 buffers, 4096 bytes, alignment 1).
  virtual HResult RequestAllocator(std::shared_ptr<Allocator> preferred, const AllocatorProperties& wanted,
                                   std::shared_ptr<Allocator>& actual);
  // kSampleTimeNotSet without times, kHandleEof at or past the end, kWrongState while flushing.
  virtual HResult Request(const SamplePtr& sample, std::uintptr_t user) = 0;
  // The oldest request, read; kTimeout with the emptied sample during a flush or when none came.
  virtual HResult WaitForNext(std::chrono::milliseconds timeout, SamplePtr& sample, std::uintptr_t& user) = 0;
  // kFalse when the range was cut at the end (the sample's times and length then say so).
  virtual HResult SyncReadAligned(const SamplePtr& sample) = 0;
  // kOk with all bytes, kFalse when they are not there.
  virtual HResult SyncRead(std::int64_t position, std::int32_t length, std::uint8_t* buffer) = 0;
  // total: the whole length (0 when unknown); available: what can be read now (-1 when a
  // growing stream has ended).
  virtual HResult Length(std::int64_t& total, std::int64_t& available) = 0;
  virtual HResult BeginFlush() = 0;
  virtual HResult EndFlush() = 0;
};

}  // namespace qvl::media
