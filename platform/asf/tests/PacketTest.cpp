/*
 * Tests packing and unpacking against each other: samples go through PacketBuilder, ParsePacket
 * and SampleAssembler and must come out as they went in. RoundTrip runs that chain and can trim
 * padding or lose a packet on the way. The remaining tests feed damaged or specially made packets
 * straight to the parser and assembler, to check size limits and the marking of losses.
 */
#include <gtest/gtest.h>

#include "platform/asf/AsfTypes.h"
#include "platform/asf/PacketBuilder.h"
#include "platform/asf/PacketParser.h"
#include "platform/asf/SampleAssembler.h"
#include "testing/asf/AsfFixture.h"

namespace qvl::asf {
namespace packet_test {

// Builder and assembler get the same 3000 ms preroll, so what one adds the other takes off and
// times come back unchanged. dropPacket is an index into the built packets; the default matches
// none.
std::vector<Sample> RoundTrip(const std::vector<Sample>& in, std::uint32_t packetSize, bool trimPadding,
                              std::size_t dropPacket = SIZE_MAX) {
  std::vector<std::vector<std::uint8_t>> packets;
  PacketBuilder builder(packetSize, 3000, [&](const std::vector<std::uint8_t>& p, std::uint32_t) {
    packets.push_back(p);
    return true;
  });
  for (auto& s : in) EXPECT_TRUE(builder.Add(s));
  EXPECT_TRUE(builder.Flush());
  std::vector<Sample> out;
  SampleAssembler assembler(3000);
  for (std::size_t i = 0; i < packets.size(); ++i) {
    auto p = packets[i];
    EXPECT_EQ(p.size(), packetSize);
    if (i == dropPacket) continue;
    // The padding length sits in bytes 5 and 6, low byte first: 0x2C and 0x01 mean 300 bytes to
    // cut. The parser still gets the full packet size and has to accept the shorter packet.
    if (trimPadding) p.resize(p.size() - (p[5] | (p[6] << 8)));
    ParsedPacket parsed;
    EXPECT_TRUE(ParsePacket(p, packetSize, parsed));
    for (auto& payload : parsed.payloads) assembler.Add(payload, [&](Sample&& s) { out.push_back(std::move(s)); });
  }
  return out;
}

Sample Make(std::uint16_t stream, std::uint64_t ms, std::size_t size, bool key) {
  Sample s;
  s.stream = stream;
  s.time = ms * 10000;
  s.flags = key ? kCleanPoint : 0;
  // The bytes depend on position and stream, so fragments that are misplaced or mixed between
  // streams show up when the data is compared.
  for (std::size_t i = 0; i < size; ++i) s.data.push_back(static_cast<std::uint8_t>(i * 7 + stream));
  return s;
}

TEST(PacketTest, SamplesSurvivePackingWhateverTheirSize) {
  // The sizes cover an object spread over several 3200-byte packets, an empty one, one close to a
  // packet's size and a single byte.
  std::vector<Sample> in = {Make(1, 0, 9000, true), Make(2, 0, 10, true), Make(2, 40, 300, true),
                            Make(1, 40, 0, false),  Make(1, 80, 3183, false), Make(2, 80, 1, true)};
  // By size these 80 payloads would fit in one packet, but ASF counts payloads in 6 bits, at most
  // 63, so they must be split.
  for (int i = 0; i < 80; ++i) in.push_back(Make(2, 100 + static_cast<std::uint64_t>(i), 5, true));
  for (bool trim : {false, true}) {
    auto out = RoundTrip(in, 3200, trim);
    ASSERT_EQ(out.size(), in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
      EXPECT_EQ(out[i].stream, in[i].stream);
      EXPECT_EQ(out[i].time, in[i].time);
      EXPECT_EQ(out[i].data, in[i].data);
      // Equal flags also prove that an undamaged run marks no discontinuity.
      EXPECT_EQ(out[i].flags, in[i].flags);
    }
  }
}

TEST(PacketTest, ALostPacketDropsOnlyTheObjectsItHeld) {
  std::vector<Sample> in = {Make(1, 0, 5000, true), Make(1, 40, 3100, false), Make(1, 80, 100, false)};
  auto out = RoundTrip(in, 3200, false, 1);  // the second half of the first object
  // The second object begins in the lost packet too, so its remainder finds no matching start and
  // is dropped. Just the third, at 80 ms or 800000 units, arrives whole, and it carries the mark
  // of the loss.
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].time, 800000u);
  EXPECT_TRUE(out[0].flags & kDiscontinuity);
}

TEST(PacketTest, RefusesDamagedPackets) {
  ParsedPacket parsed;
  std::vector<std::vector<std::uint8_t>> bad = {
      {},
      {0x82, 0, 0},
      {0x82, 0, 0, 0x11, 0x5D, 0, 0, 0, 0, 0, 0, 0, 0, 0x81, 1, 0, 0, 0, 0, 0, 8},  // payload cut
  };
  // Being shorter than 3200 bytes is not in itself the fault, as RoundTrip's trimmed packets
  // parse.
  for (auto& b : bad) EXPECT_FALSE(ParsePacket(b, 3200, parsed));
}

TEST(PacketTest, ObjectsLargerThanTheStreamHoldsAreRefused) {
  struct Case {
    std::uint32_t objectSize;
    std::uint32_t declaredMax;  // 0: the header names none
    bool accepted;
  };
  const Case cases[] = {
      {0xFFFFFFFFu, 0, false},  // a 53-byte packet asking for 4 GiB
      {SampleAssembler::kDefaultMaxObjectSize + 1, 0, false},
      {SampleAssembler::kDefaultMaxObjectSize, 0, true},
      {2000, 1000, false},
      {1000, 1000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.objectSize);
    ParsedPacket parsed;
    ASSERT_TRUE(ParsePacket(qvl::testing::ObjectStartPacket(1, c.objectSize, 53), 53, parsed));
    ASSERT_EQ(parsed.payloads.size(), 1u);
    EXPECT_EQ(parsed.payloads[0].objectSize, c.objectSize);
    SampleAssembler assembler(0);
    assembler.SetMaxObjectSize(1, c.declaredMax);
    int samples = 0;
    EXPECT_EQ(assembler.Add(parsed.payloads[0], [&](Sample&&) { ++samples; }), c.accepted);
    // Even an accepted object yields no sample here: the packet brings 25 bytes, and the smallest
    // accepted object has 1000.
    EXPECT_EQ(samples, 0);
  }
}

TEST(PacketTest, APayloadPastItsObjectsEndIsDroppedAsALoss) {
  ParsedPacket parsed;
  ASSERT_TRUE(ParsePacket(qvl::testing::ObjectStartPacket(1, 10, 53), 53, parsed));  // 25 bytes of a 10-byte object
  SampleAssembler assembler(0);
  std::vector<Sample> out;
  auto sink = [&](Sample&& s) { out.push_back(std::move(s)); };
  // A loss is not a malformed stream, so Add returns true and hands over nothing.
  EXPECT_TRUE(assembler.Add(parsed.payloads[0], sink));
  EXPECT_TRUE(out.empty());
  // Now the 25 bytes fill the object exactly. It completes with this one payload and carries the
  // discontinuity left by the dropped one.
  ASSERT_TRUE(ParsePacket(qvl::testing::ObjectStartPacket(1, 25, 53), 53, parsed));
  EXPECT_TRUE(assembler.Add(parsed.payloads[0], sink));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].data.size(), 25u);
  EXPECT_TRUE(out[0].flags & kDiscontinuity);
}

}  // namespace
}  // namespace qvl::asf
