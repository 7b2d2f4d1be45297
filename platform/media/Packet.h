#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/media/MediaType.h"
#include "platform/media/Result.h"
#include "platform/media/UninitialisedAllocator.h"

namespace qvl::media {

inline constexpr RefTime kNoTime = INT64_MIN;

using PacketBytes = MediaBytes;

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
  PacketBytes data;
  // Or the payload shown in a buffer the reader lends (kept alive by backing) instead of data.
  std::uint8_t* view = nullptr;
  std::size_t viewSize = 0;
  std::shared_ptr<void> backing;
  std::optional<MediaType> mediaType;  // a format change from this packet on

  std::uint8_t* Bytes() { return backing ? view : data.data(); }
  std::size_t Size() const { return backing ? viewSize : data.size(); }
  void Show(std::uint8_t* bytes, std::size_t size, std::shared_ptr<void> owner) {
    data.clear();
    view = bytes;
    viewSize = size;
    backing = std::move(owner);
  }
  // Lets a lent buffer go (a spare packet must not hold one).
  void Unshow() {
    backing.reset();
    view = nullptr;
    viewSize = 0;
  }

  // data becomes size bytes long, uninitialised, to be written at once. Its room grows by half
  // again, so a recycled packet soon fits the payloads of its stream without allocating.
  std::uint8_t* Resize(std::size_t size) {
    if (size > data.capacity()) data.reserve(std::max<std::size_t>(size + size / 2, 1024));
    data.resize(size);
    return data.data();
  }
};

using PacketPtr = std::unique_ptr<Packet>;

}  // namespace qvl::media
