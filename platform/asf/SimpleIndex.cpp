/*
 * Keeps clean points in time order as they come, then serializes them in one forward walk, an
 * entry for each second of the duration.
 */
#include "platform/asf/SimpleIndex.h"

#include <algorithm>

#include "platform/asf/AsfGuids.h"
#include "platform/asf/ByteWriter.h"

namespace qvl::asf {

void SimpleIndex::AddCleanPoint(std::uint64_t time, std::uint32_t firstPacket, std::uint16_t packetCount) {
  // A time behind the last point's is raised to it: the walk in Serialize never steps back, so it
  // needs sorted points.
  if (!points_.empty() && time < points_.back().time) time = points_.back().time;
  points_.push_back({time, firstPacket, packetCount});
}

std::vector<std::uint8_t> SimpleIndex::Serialize(const Guid& fileId, std::uint64_t duration) const {
  std::vector<std::uint8_t> out;
  ByteWriter w(out);
  std::size_t start = w.BeginObject(ids::kSimpleIndex);
  w.WriteGuid(fileId);
  w.U64(kInterval);
  std::uint32_t maxCount = 0;
  for (auto& p : points_) maxCount = std::max<std::uint32_t>(maxCount, p.count);
  w.U32(maxCount);
  // Both ends count: a duration of 25000000 gives 2 + 1 = 3 entries, for 0, 1 and 2 s. Without
  // points there are none, which keeps points_[at] in range.
  std::uint64_t entries = points_.empty() ? 0 : duration / kInterval + 1;
  w.U32(static_cast<std::uint32_t>(entries));
  std::size_t at = 0;
  for (std::uint64_t i = 0; i < entries; ++i) {
    std::uint64_t t = i * kInterval;
    while (at + 1 < points_.size() && points_[at + 1].time <= t) ++at;
    w.U32(points_[at].packet);
    w.U16(points_[at].count);
  }
  w.EndObject(start);
  return out;
}

}  // namespace qvl::asf
