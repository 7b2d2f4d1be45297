#pragma once

#include <cstdint>

#include "platform/asf/Result.h"
#include "platform/asf/Sample.h"

namespace qvl::asf {

// What a reader calls back, always on the reader's own thread, one call at a time.
class ReaderCallback {
public:
  virtual ~ReaderCallback() = default;
  virtual HResult OnStatus(int status, HResult hr) = 0;
  // A sample of a stream not switched to stream samples (the runtime would decode it).
  virtual HResult OnSample(std::uint32_t output, std::uint64_t time, std::uint64_t duration,
                           std::uint32_t flags, const Sample& sample) = 0;
  // A compressed sample of a stream switched to stream samples.
  virtual HResult OnStreamSample(std::uint16_t stream, std::uint64_t time, std::uint64_t duration,
                                 std::uint32_t flags, const Sample& sample) = 0;
  // With the user clock on: everything before time has been delivered.
  virtual HResult OnTime(std::uint64_t time) = 0;
};

}  // namespace qvl::asf
