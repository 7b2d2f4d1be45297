#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/asf/Sample.h"

namespace qvl::asf {

// Packs media objects into fixed-size ASF data packets (multiple payloads, padded to the packet
// size), fragmenting objects across packets as needed.
class PacketBuilder {
public:
  // Called with each finished packet (exactly packetSize bytes) and its send time in ms.
  using Sink = std::function<bool(const std::vector<std::uint8_t>& packet, std::uint32_t sendTimeMs)>;

  PacketBuilder(std::uint32_t packetSize, std::uint64_t prerollMs, Sink sink);

  // False when the sink failed or the packet size cannot hold a payload.
  bool Add(const Sample& sample);
  bool Flush();

  std::uint64_t PacketCount() const { return packets_; }
  // Number of the packet the next payload goes into.
  std::uint64_t CurrentPacket() const { return packets_; }
  std::uint32_t LastSendTimeMs() const { return lastSend_; }
  // Packet number holding the first byte of the last sample added.
  std::uint64_t LastSampleFirstPacket() const { return lastFirst_; }

private:
  bool StartPacket(std::uint32_t sendMs);

  std::uint32_t packetSize_;
  std::uint64_t prerollMs_;
  Sink sink_;
  std::vector<std::uint8_t> packet_;
  int payloadCount_ = 0;
  std::uint32_t sendMs_ = 0;
  std::uint32_t lastSend_ = 0;
  std::uint64_t packets_ = 0;
  std::uint64_t lastFirst_ = 0;
  std::map<std::uint16_t, std::uint8_t> objectNumbers_;
};

}  // namespace qvl::asf
