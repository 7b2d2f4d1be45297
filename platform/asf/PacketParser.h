#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qvl::asf {

// One payload of a data packet: a piece of a media object.
struct Payload {
  std::uint16_t stream = 0;
  bool keyFrame = false;
  std::uint32_t objectNumber = 0;
  std::uint32_t offset = 0;       // into the media object
  std::uint32_t objectSize = 0;   // whole media object
  std::uint32_t presentationMs = 0;  // preroll included
  std::span<const std::uint8_t> data;
};

struct ParsedPacket {
  std::uint32_t sendTimeMs = 0;
  std::uint16_t durationMs = 0;
  std::vector<Payload> payloads;
};

// Splits one ASF data packet into payloads; compressed payloads come out as one whole media
// object each. A packet shorter than packetSize is taken as one whose padding was left off (as
// MMS servers send them). False on a malformed packet.
bool ParsePacket(std::span<const std::uint8_t> packet, std::uint32_t packetSize, ParsedPacket& out);

}  // namespace qvl::asf
