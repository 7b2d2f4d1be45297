#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/media/MediaType.h"
#include "platform/media/Result.h"

namespace qvl::media {

inline constexpr RefTime kNoTime = INT64_MIN;

// Leaves new elements uninitialised: a packet's bytes are always written right after a resize,
// so zero-filling them first would only cost time.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <class U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

using PacketBytes = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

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
  std::optional<MediaType> mediaType;  // a format change from this packet on
};

using PacketPtr = std::unique_ptr<Packet>;

}  // namespace qvl::media
