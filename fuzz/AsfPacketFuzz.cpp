// ASF data packets: the first two bytes give the packet size, the rest are packets of that
// size (the last one short, as a server sends it without padding) joined into media objects.
#include <algorithm>
#include <span>

#include "platform/asf/PacketParser.h"
#include "platform/asf/SampleAssembler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint32_t packetSize = std::max<std::uint32_t>(1, data[0] | (data[1] << 8));
  const std::uint32_t declared = data[2] & 1 ? 4096 : 0;
  qvl::asf::SampleAssembler assembler(3000);
  for (std::uint16_t stream = 1; stream < 4; ++stream) assembler.SetMaxObjectSize(stream, declared);
  std::size_t delivered = 0;
  for (std::size_t at = 3; at < size; at += packetSize) {
    const std::span<const std::uint8_t> packet(data + at, std::min<std::size_t>(packetSize, size - at));
    qvl::asf::ParsedPacket parsed;
    if (!qvl::asf::ParsePacket(packet, packetSize, parsed)) continue;
    for (const auto& p : parsed.payloads)
      if (!assembler.Add(p, [&](qvl::asf::Sample&& s) { delivered += s.data.size(); })) return 0;
  }
  return 0;
}
