// An ASF header object as a server sends it: parsed, its parts read as the copier reads them,
// written again and the written one parsed.
#include <span>

#include "platform/asf/AsfHeader.h"
#include "platform/asf/HeaderInfo.h"
#include "platform/asf/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  qvl::asf::AsfHeader::HeaderObjectSize(bytes);
  auto header = qvl::asf::AsfHeader::Parse(bytes);
  if (!header) return 0;
  for (const auto& s : header->streams) header->MaxObjectSize(s.number);
  qvl::asf::Profile profile(*header);
  qvl::asf::HeaderInfo info(*header);
  const auto written = header->Serialize();
  qvl::asf::AsfHeader::Parse(written);
  return 0;
}
