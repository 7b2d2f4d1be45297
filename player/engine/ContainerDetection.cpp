/*
 * Tells the container from leading bytes: FLV and Matroska must match at offset 0, and for streams
 * an ASF header is also searched for further in.
 */
#include "player/engine/ContainerDetection.h"

#include <algorithm>
#include <fstream>

#include "platform/asf/AsfGuids.h"

namespace dsp {

namespace {

bool StartsWith(const std::vector<std::uint8_t>& data, std::initializer_list<std::uint8_t> prefix) {
  return data.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), data.begin());
}

bool IsFlv(const std::vector<std::uint8_t>& data) { return StartsWith(data, {'F', 'L', 'V', 0x01}); }
bool IsEbml(const std::vector<std::uint8_t>& data) { return StartsWith(data, {0x1A, 0x45, 0xDF, 0xA3}); }

}  // namespace

int fileContainerType(const std::vector<std::uint8_t>& head) {
  if (IsFlv(head)) return kContainerFlv;
  if (IsEbml(head)) return kContainerMatroska;
  return kContainerOther;
}

int fileContainerType(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::uint8_t> head(4);
  // A file shorter than 4 bytes fails this read and counts as other.
  if (!file.read(reinterpret_cast<char*>(head.data()), 4)) return kContainerOther;
  return fileContainerType(head);
}

int streamContainerType(const std::vector<std::uint8_t>& head) {
  if (IsFlv(head)) return kContainerFlv;
  if (IsEbml(head)) return kContainerMatroska;
  const auto& id = qvl::asf::ids::kHeader.bytes;
  const std::size_t limit = std::min(head.size(), kDetectionBytes);
  // The last offset tried, 1008, lets a 16-byte identifier end exactly at 1024. Adding on the left
  // instead of subtracting from limit keeps a head shorter than the identifier from wrapping below
  // zero; the loop then does not run.
  for (std::size_t offset = 0; offset <= kAsfLatestOffset && offset + id.size() <= limit; ++offset) {
    if (std::equal(id.begin(), id.end(), head.begin() + static_cast<std::ptrdiff_t>(offset))) {
      return kContainerAsf;
    }
  }
  return kContainerOther;
}

}  // namespace dsp
