/*
 * Exercises the header parser and serializer on headers taken from generated ASF media, in both
 * the plain file and the framed stream form. One test parses, another serializes and parses again,
 * and a third damages the bytes and expects a refusal with a reason. The last test needs no media:
 * it builds a small header by hand and checks which edits HeaderInfo turns down.
 */
#include "platform/asf/AsfHeader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "platform/asf/AsfGuids.h"
#include "platform/asf/HeaderInfo.h"
#include "testing/asf/AsfFixture.h"
#include "testing/media/FlvFixture.h"

namespace qvl::asf {
namespace {

using testing::AsfParts;

// Returns empty parts when the media could not be made, so each test asserts a non-empty header
// before using it.
AsfParts FixtureParts(bool framed) {
  auto path = qvl::testing::MakeAsf({.framed = framed});
  if (path.empty()) return {};
  auto bytes = qvl::testing::ReadFileBytes(path);
  return framed ? qvl::testing::SplitFramed(bytes) : qvl::testing::SplitFile(bytes);
}

// Joins byte pairs, low byte first, and drops the terminating zeros: 41 00 00 00 becomes one
// character, "A". An odd last byte is ignored.
std::u16string Text(const Attribute& a) {
  std::u16string s;
  for (std::size_t i = 0; i + 1 < a.value.size(); i += 2) s.push_back(static_cast<char16_t>(a.value[i] | (a.value[i + 1] << 8)));
  while (!s.empty() && s.back() == 0) s.pop_back();
  return s;
}

}  // namespace
// GoogleTest finds this through the namespace of Attribute, so it has to stand outside the unnamed
// namespace. Characters beyond ASCII print as question marks.
void PrintTo(const Attribute& a, std::ostream* os) {
  *os << a.stream << ":";
  for (char16_t c : a.name) *os << (c < 128 ? static_cast<char>(c) : '?');
  *os << ":" << static_cast<int>(a.type) << ":" << a.value.size();
}
namespace {

// Lets attribute lists compare equal when serializing has regrouped them. The sort is stable, so
// attributes sharing stream and name must still come in the same order.
std::vector<Attribute> Sorted(std::vector<Attribute> v) {
  std::stable_sort(v.begin(), v.end(), [](const Attribute& a, const Attribute& b) {
    return std::tie(a.stream, a.name) < std::tie(b.stream, b.name);
  });
  return v;
}

TEST(AsfHeaderTest, ReadsWhatFfmpegWrites) {
  for (bool framed : {true, false}) {
    auto parts = FixtureParts(framed);
    ASSERT_FALSE(parts.header.empty());
    std::string error;
    auto h = AsfHeader::Parse(parts.header, &error);
    ASSERT_TRUE(h) << error;
    ASSERT_EQ(h->streams.size(), 2u);
    EXPECT_EQ(h->streams[0].type, ids::kVideoMedia);
    EXPECT_EQ(h->streams[1].type, ids::kAudioMedia);
    EXPECT_EQ(h->PacketSize(), parts.packetSize);
    // The framed form is a live stream and must carry the broadcast flag; the plain file must not.
    EXPECT_EQ((h->file.flags & kBroadcastFlag) != 0, framed);
    HeaderInfo info(*h);
    Attribute a;
    ASSERT_EQ(info.GetAttributeByName(0, u"Title", a), kOk);
    EXPECT_EQ(Text(a), u"テスト番組");
    ASSERT_EQ(info.GetAttributeByName(0, u"Author", a), kOk);
    EXPECT_EQ(Text(a), u"配信者");
    ASSERT_EQ(info.GetAttributeByName(0, u"Duration", a), kOk);
    EXPECT_EQ(a.type, AttrType::Qword);
    EXPECT_EQ(h->codecs.size(), 2u);
    if (framed) continue;  // asf_stream leaves the chapters out
    ASSERT_EQ(h->markers.size(), 2u);
    EXPECT_EQ(h->markers[0].name, u"第一");
    EXPECT_EQ(h->markers[1].name, u"Second");
    // 1.5 s in 100 ns units.
    EXPECT_EQ(h->markers[1].time, 15000000u);
  }
}

TEST(AsfHeaderTest, SerializeKeepsEveryPart) {
  auto parts = FixtureParts(false);
  ASSERT_FALSE(parts.header.empty());
  auto h = AsfHeader::Parse(parts.header);
  ASSERT_TRUE(h);
  // Adds scripts and an attribute tied to stream 1, so the round trip also covers parts set after
  // parsing, with text beyond ASCII among them.
  h->scripts.push_back({u"URL", u"http://example.com/", 20000000});
  h->scripts.push_back({u"TEXT", u"字幕", 30000000});
  h->attributes.push_back({1, u"WM/StreamNote", AttrType::Bool, {1, 0, 0, 0}});
  auto again = AsfHeader::Parse(h->Serialize());
  ASSERT_TRUE(again);
  EXPECT_EQ(Sorted(again->attributes), Sorted(h->attributes));
  EXPECT_EQ(again->codecs, h->codecs);
  EXPECT_EQ(again->scripts, h->scripts);
  EXPECT_EQ(again->markers, h->markers);
  // Streams and profile objects are compared by count, not by content.
  EXPECT_EQ(again->streams.size(), h->streams.size());
  EXPECT_EQ(again->profileObjects.size(), h->profileObjects.size());
  EXPECT_EQ(again->file.maxPacketSize, h->file.maxPacketSize);
}

TEST(AsfHeaderTest, RefusesMalformedHeaders) {
  auto parts = FixtureParts(false);
  ASSERT_FALSE(parts.header.empty());
  std::uint64_t size = AsfHeader::HeaderObjectSize(parts.header);
  std::vector<std::vector<std::uint8_t>> bad = {
      {},
      std::vector<std::uint8_t>(parts.header.begin() + 1, parts.header.end()),  // not a header
      std::vector<std::uint8_t>(parts.header.begin(), parts.header.begin() + static_cast<std::ptrdiff_t>(size / 2)),
  };
  auto hugeChild = parts.header;
  // The header object's own head takes 30 bytes and the child's GUID 16; byte 7 of the
  // little-endian size after them is its highest. Setting it to 0x7F makes the size enormous while
  // keeping it positive even if read as signed.
  hugeChild[30 + 16 + 7] = 0x7F;  // first child's size far past the end
  bad.push_back(hugeChild);
  for (auto& b : bad) {
    std::string error;
    EXPECT_FALSE(AsfHeader::Parse(b, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(HeaderInfoTest, RefusesReadOnlyAndMistypedAttributes) {
  AsfHeader h;
  h.streams.push_back({1, ids::kVideoMedia});
  HeaderInfo info(h);
  // q has the length of a Qword and d that of a Dword or Bool. Duration and Broadcast thus get
  // values of the right length and are refused for their names, while the first WM/Count is
  // refused for 8 bytes given as a Dword.
  std::vector<std::uint8_t> q(8, 0), d(4, 0);
  EXPECT_EQ(info.SetAttribute(0, u"Duration", AttrType::Qword, q), kInvalidArg);
  EXPECT_EQ(info.SetAttribute(0, u"Broadcast", AttrType::Bool, d), kInvalidArg);
  EXPECT_EQ(info.SetAttribute(0, u"WM/Count", AttrType::Dword, q), kInvalidArg);
  // The header has stream 1 alone, so stream 9 is unknown.
  EXPECT_EQ(info.SetAttribute(9, u"WM/Count", AttrType::Dword, d), kInvalidArg);
  EXPECT_EQ(info.SetAttribute(1, u"WM/Count", AttrType::Dword, d), kOk);
  EXPECT_EQ(info.GetAttributeCount(1), 1);
  // The same lock that BeginWriting takes; edits after it are refused as a wrong state, not as a
  // bad argument.
  info.Lock();
  EXPECT_EQ(info.AddMarker(u"m", 1), kInvalidState);
}

}  // namespace
}  // namespace qvl::asf
