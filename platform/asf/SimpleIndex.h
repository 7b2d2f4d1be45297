#pragma once

#include <cstdint>
#include <vector>

#include "platform/asf/Guid.h"

namespace qvl::asf {

// The simple index object: for every interval of presentation time, the packet where the
// latest clean point at or before it starts, and how many packets it spans.
class SimpleIndex {
public:
  static constexpr std::uint64_t kInterval = 10000000;  // 1 s in 100 ns

  // A clean point of the indexed stream at time (100 ns, preroll removed).
  void AddCleanPoint(std::uint64_t time, std::uint32_t firstPacket, std::uint16_t packetCount);
  bool Empty() const { return points_.empty(); }
  std::vector<std::uint8_t> Serialize(const Guid& fileId, std::uint64_t duration) const;

private:
  struct Point {
    std::uint64_t time;
    std::uint32_t packet;
    std::uint16_t count;
  };
  std::vector<Point> points_;
};

}  // namespace qvl::asf
