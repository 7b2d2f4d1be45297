#include "platform/asf/PacketBuilder.h"

#include <algorithm>

#include "platform/asf/AsfTypes.h"
#include "platform/asf/ByteWriter.h"

namespace qvl::asf {
namespace {

// Error correction (3), length flags, property flags, padding length (2), send time (4),
// duration (2), payload flags.
constexpr std::size_t kPacketHead = 14;
// Stream, object number, offset (4), replicated length, replicated data (8), payload length (2).
constexpr std::size_t kPayloadHead = 17;
constexpr int kMaxPayloads = 63;

}  // namespace

PacketBuilder::PacketBuilder(std::uint32_t packetSize, std::uint64_t prerollMs, Sink sink)
    : packetSize_(packetSize), prerollMs_(prerollMs), sink_(std::move(sink)) {}

bool PacketBuilder::StartPacket(std::uint32_t sendMs) {
  packet_.clear();
  payloadCount_ = 0;
  sendMs_ = std::max(sendMs, lastSend_);
  ByteWriter w(packet_);
  w.U8(0x82);  // two bytes of error correction data follow
  w.U8(0);
  w.U8(0);
  w.U8(0x11);  // multiple payloads, WORD padding length, no packet length or sequence
  w.U8(0x5D);  // BYTE replicated length, DWORD offset, BYTE object number, BYTE stream
  w.U16(0);    // padding, set at flush
  w.U32(sendMs_);
  w.U16(0);
  w.U8(0x80);  // payload count, set at flush; WORD payload lengths
  return true;
}

bool PacketBuilder::Flush() {
  if (packet_.empty()) return true;
  std::size_t padding = packetSize_ - packet_.size();
  packet_[5] = static_cast<std::uint8_t>(padding);
  packet_[6] = static_cast<std::uint8_t>(padding >> 8);
  packet_[kPacketHead - 1] = static_cast<std::uint8_t>(0x80 | payloadCount_);
  packet_.resize(packetSize_, 0);
  bool ok = sink_(packet_, sendMs_);
  lastSend_ = sendMs_;
  ++packets_;
  packet_.clear();
  return ok;
}

bool PacketBuilder::Add(const Sample& sample) {
  if (packetSize_ <= kPacketHead + kPayloadHead) return false;
  std::uint32_t presMs = static_cast<std::uint32_t>(sample.time / 10000 + prerollMs_);
  std::uint8_t number = objectNumbers_[sample.stream]++;
  std::size_t offset = 0;
  do {
    if (!packet_.empty() &&
        (payloadCount_ == kMaxPayloads || packet_.size() + kPayloadHead >= packetSize_)) {
      if (!Flush()) return false;
    }
    if (packet_.empty()) StartPacket(presMs);
    if (offset == 0) lastFirst_ = packets_;
    std::size_t room = packetSize_ - packet_.size() - kPayloadHead;
    std::size_t len = std::min(room, sample.data.size() - offset);
    ByteWriter w(packet_);
    w.U8(static_cast<std::uint8_t>((sample.stream & 0x7F) | ((sample.flags & kCleanPoint) ? 0x80 : 0)));
    w.U8(number);
    w.U32(static_cast<std::uint32_t>(offset));
    w.U8(8);
    w.U32(static_cast<std::uint32_t>(sample.data.size()));
    w.U32(presMs);
    w.U16(static_cast<std::uint16_t>(len));
    w.Bytes(std::span(sample.data).subspan(offset, len));
    ++payloadCount_;
    offset += len;
  } while (offset < sample.data.size());
  return true;
}

}  // namespace qvl::asf
