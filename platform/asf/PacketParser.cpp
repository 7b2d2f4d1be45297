/*
 * Decodes one ASF data packet in a single forward pass: the packet header, then each payload's
 * header and data. The bounds found in the first part limit the second. Payload data are views
 * into the input, so its buffer must outlive the result, and after a false return the output may
 * be partly filled.
 */
#include "platform/asf/PacketParser.h"

#include "platform/asf/ByteReader.h"

namespace qvl::asf {

bool ParsePacket(std::span<const std::uint8_t> packet, std::uint32_t packetSize, ParsedPacket& out) {
  out = {};
  ByteReader r(packet);
  std::uint8_t flags = r.U8();
  if (flags & 0x80) {
    r.Skip(flags & 0x0F);
    flags = r.U8();
  }
  std::uint8_t props = r.U8();
  bool multiple = flags & 0x01;
  std::uint32_t packetLength = r.Sized(flags >> 5);
  // Read only to move past it; the three fields must be taken in this order although their type
  // bits are ordered differently.
  r.Sized(flags >> 1);  // sequence
  std::uint32_t padding = r.Sized(flags >> 3);
  out.sendTimeMs = r.U32();
  out.durationMs = r.U16();
  if (!r.Ok()) return false;
  if (packetLength == 0 || packetLength > packetSize) packetLength = packetSize;
  // A packet cut short of its declared length on the wire had its padding dropped.
  std::size_t end = packetLength > padding ? packetLength - padding : 0;
  // With a packet size of 1000 and padding of 200, the payloads end at 800, whether or not the
  // padding was sent.
  if (end > packet.size()) end = packet.size();
  if (end < r.Position()) return false;

  // Each pair of bits gives a field's width. For 0x5D they are 1, 3 and 1: byte replicated length,
  // DWORD offset, byte object number.
  int repType = props & 3, offType = (props >> 2) & 3, objType = (props >> 4) & 3;
  int count = 1, payloadLenType = 0;
  if (multiple) {
    std::uint8_t pf = r.U8();
    count = pf & 0x3F;
    payloadLenType = pf >> 6;
  }
  for (int i = 0; i < count; ++i) {
    std::uint8_t streamByte = r.U8();
    std::uint32_t object = r.Sized(objType);
    std::uint32_t offset = r.Sized(offType);
    std::uint32_t repLen = r.Sized(repType);
    auto rep = r.Bytes(repLen);
    std::size_t len;
    if (multiple) {
      len = r.Sized(payloadLenType);
    } else {
      // Checked first because the subtraction below would wrap.
      if (r.Position() > end) return false;
      len = end - r.Position();
    }
    auto data = r.Bytes(len);
    if (!r.Ok() || r.Position() > end) return false;
    Payload p;
    p.stream = streamByte & 0x7F;
    p.keyFrame = streamByte & 0x80;
    p.objectNumber = object;
    if (repLen == 1) {
      // Compressed payload: offset holds the presentation time, then size-prefixed objects.
      std::uint8_t delta = rep[0];
      ByteReader sub(data);
      std::uint32_t t = offset;
      while (sub.Remaining() > 0) {
        std::uint8_t size = sub.U8();
        auto obj = sub.Bytes(size);
        if (!sub.Ok()) return false;
        Payload c = p;
        c.offset = 0;
        c.objectSize = size;
        c.presentationMs = t;
        c.data = obj;
        out.payloads.push_back(c);
        ++p.objectNumber;
        // Objects in one payload are evenly spaced: a start of 1000 and a delta of 40 give 1000,
        // 1040, 1080.
        t += delta;
      }
      continue;
    }
    // The object size and presentation time need four bytes each.
    if (repLen < 8) return false;
    ByteReader rr(rep);
    p.objectSize = rr.U32();
    p.presentationMs = rr.U32();
    p.offset = offset;
    p.data = data;
    out.payloads.push_back(p);
  }
  return true;
}

}  // namespace qvl::asf
