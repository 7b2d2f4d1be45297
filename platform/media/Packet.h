#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/media/MediaType.h"
#include "platform/media/Result.h"

namespace qvl::media {

inline constexpr RefTime kNoTime = INT64_MIN;

// One unit a splitter hands to an output pin's queue: a demultiplexed payload with its times
// and flags, or a marker for a new segment or the end of the stream, kept in order with the data.
struct Packet {
  enum class Kind { Data, NewSegment, EndOfStream };
  Kind kind = Kind::Data;
  std::uint32_t trackId = 0;
  bool syncPoint = false;
  bool discontinuity = false;
  RefTime start = kNoTime;
  RefTime stop = kNoTime;
  double rate = 1.0;  // NewSegment
  std::vector<std::uint8_t> data;
  std::optional<MediaType> mediaType;  // a format change from this packet on
};

using PacketPtr = std::unique_ptr<Packet>;

}  // namespace qvl::media
