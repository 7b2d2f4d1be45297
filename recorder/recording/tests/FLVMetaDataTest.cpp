/*
 * Builds AMF0 script bodies byte by byte and checks how FLV metadata is accepted, stored and
 * extended with a keyframe index. Small helpers append names, properties and object ends to a byte
 * vector, and the tests pass the result to TakeOnMetaData. An accepted body becomes the stored
 * copy that RebuildKeyframeIndex extends, so a successful take has to come before a rebuild. The
 * remaining tests cover measuring single AMF values, the text dump and UTF-8 conversion, and share
 * no state with the metadata tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "recorder/recording/AmfDump.h"
#include "recorder/recording/FLVMetaData.h"

namespace qvl::recording {
namespace {

using amf0::Bytes;

// A string value is a marker followed by the same length-prefixed text that a property key uses
// without one. "onMetaData" therefore takes 1 + 2 + 10 = 13 bytes.
void Name(Bytes& b, std::string_view name) {
  amf0::WriteMarker(b, amf0::kString);
  amf0::WriteKey(b, name);
}

void NumberProperty(Bytes& b, std::string_view key, double value) {
  amf0::WriteKey(b, key);
  amf0::WriteMarker(b, amf0::kNumber);
  amf0::WriteDouble(b, value);
}

// An object or ECMA array closes with an empty key and the end marker, three bytes in total.
// ExpectedBody relies on that length when it reopens a stored body.
void End(Bytes& b) {
  amf0::WriteU16(b, 0);
  amf0::WriteMarker(b, amf0::kObjectEnd);
}

// "onMetaData" followed by an ECMA array of count numbers.
Bytes EcmaBody(int count, std::string_view name = "onMetaData") {
  Bytes b;
  Name(b, name);
  amf0::WriteMarker(b, amf0::kEcmaArray);
  amf0::WriteU32(b, static_cast<std::uint32_t>(count));
  // The temporary key string lives until the call returns, so passing it as a string_view is valid
  // here.
  for (int i = 0; i < count; ++i) NumberProperty(b, "p" + std::to_string(i), i);
  End(b);
  return b;
}

// Entry i is the pair (1000 + 10i, 0.5i), for example (1050, 2.5) for i = 5. No two entries are
// equal, so a byte comparison reveals which indexes were picked. The list is cleared first and can
// be reused between calls.
Bytes Keyframes(std::size_t count, KeyframeList& list) {
  list.clear();
  for (std::size_t i = 0; i < count; ++i) list.emplace_back(1000.0 + i * 10, i * 0.5);
  return {};
}

std::uint32_t U32At(const Bytes& b, std::size_t at) {
  std::uint32_t v = 0;
  amf0::ReadU32(b, at, v);
  return v;
}

TEST(FLVMetaData, EcmaCountRaisedAndNameCaseIgnored) {
  CFLVMetaData meta;
  Bytes body = EcmaBody(12, "ONMETADATA");
  ASSERT_TRUE(meta.TakeOnMetaData(body));
  // The reserve does not depend on the keyframes seen so far: it holds the largest index, 1000
  // entries.
  EXPECT_EQ(meta.PadSize(), 18047u);
  // Skips the string marker, the two-byte length, the ten name characters and the array marker.
  // The count found there is 13 rather than 12, because the keyframes property to be added is
  // already counted.
  const std::size_t countAt = 1 + 2 + 10 + 1;
  EXPECT_EQ(U32At(meta.StoredData(), countAt), 13u);
  EXPECT_FALSE(meta.TakeOnMetaData(body)) << "only the first body is taken";
}

TEST(FLVMetaData, TrailingBytesTrimmedFromStoredCopy) {
  CFLVMetaData meta;
  Bytes body = EcmaBody(2);
  const std::size_t clean = body.size();
  // These bytes follow the object end. They must not be stored, because a rebuild replaces the
  // last three bytes of the stored copy and expects the end marker there.
  body.insert(body.end(), {1, 2, 3, 4});
  ASSERT_TRUE(meta.TakeOnMetaData(body));
  EXPECT_EQ(meta.StoredData().size(), clean);
}

TEST(FLVMetaData, RefusedBodies) {
  struct Case {
    const char* what;
    Bytes body;
  };
  Bytes withKeyframes;
  Name(withKeyframes, "onMetaData");
  amf0::WriteMarker(withKeyframes, amf0::kObject);
  NumberProperty(withKeyframes, "videodatarate", 300);
  // The mixed case shows that an existing index is recognised whatever the case of its key.
  amf0::WriteKey(withKeyframes, "KeyFrames");
  amf0::WriteMarker(withKeyframes, amf0::kObject);
  End(withKeyframes);
  End(withKeyframes);

  Bytes badMarker;
  Name(badMarker, "onMetaData");
  amf0::WriteMarker(badMarker, amf0::kObject);
  amf0::WriteKey(badMarker, "x");
  amf0::WriteMarker(badMarker, 13);
  End(badMarker);

  Bytes deep;
  Name(deep, "onMetaData");
  amf0::WriteMarker(deep, amf0::kObject);
  for (int i = 0; i < 100; ++i) {
    amf0::WriteKey(deep, "o");
    amf0::WriteMarker(deep, amf0::kObject);
  }
  // One end more than the loop above opened, because the outer object needs closing too. The body
  // is well formed and only its depth can cause the refusal.
  for (int i = 0; i < 101; ++i) End(deep);

  Bytes otherName = EcmaBody(1, "onCuePoint");
  Bytes truncated = EcmaBody(3);
  // Removes the end marker and half of the empty key before it.
  truncated.resize(truncated.size() - 2);
  Bytes stringValue;
  Name(stringValue, "onMetaData");
  Name(stringValue, "x");

  const Case cases[] = {
      {"has keyframes", withKeyframes}, {"marker 13", badMarker},   {"nested 100 deep", deep},
      {"other name", otherName},        {"cut short", truncated},   {"value not an object", stringValue},
      {"empty", {}},
  };
  for (const auto& c : cases) {
    // Each case needs a fresh object, since one that has already taken a body refuses the next
    // whatever it contains.
    CFLVMetaData meta;
    EXPECT_FALSE(meta.TakeOnMetaData(c.body)) << c.what;
    EXPECT_FALSE(meta.IsTaken()) << c.what;
  }
}

// The outer object and 60 inner ones make 61 levels, which must pass, while the 101 levels in
// RefusedBodies must not. A changed depth limit has to stay between the two.
TEST(FLVMetaData, DeepButAllowedNestingIsRead) {
  Bytes body;
  Name(body, "onMetaData");
  amf0::WriteMarker(body, amf0::kObject);
  for (int i = 0; i < 60; ++i) {
    amf0::WriteKey(body, "o");
    amf0::WriteMarker(body, amf0::kObject);
  }
  for (int i = 0; i < 61; ++i) End(body);
  CFLVMetaData meta;
  EXPECT_TRUE(meta.TakeOnMetaData(body));
}

TEST(FLVMetaData, LastExaminedBodysRatesReplaceEarlier) {
  CFLVMetaData meta;
  Bytes first;
  Name(first, "onMetaData");
  amf0::WriteMarker(first, amf0::kObject);
  NumberProperty(first, "videodatarate", 300.7);
  NumberProperty(first, "audiodatarate", 64);
  // The key alone is enough for refusal, even with a null value. The rates stand before it and are
  // still kept, with 300.7 cut to 300.
  amf0::WriteKey(first, "keyframes");
  amf0::WriteMarker(first, amf0::kNull);
  End(first);
  EXPECT_FALSE(meta.TakeOnMetaData(first));
  EXPECT_EQ(meta.VideoDataRate(), 300) << "a refused body still gives its rates";
  EXPECT_EQ(meta.AudioDataRate(), 64);

  Bytes second;
  Name(second, "onMetaData");
  amf0::WriteMarker(second, amf0::kObject);
  NumberProperty(second, "VideoDataRate", 500);
  // A negative rate reads as 0 and still replaces the 64 from the refused body.
  NumberProperty(second, "audiodatarate", -5);
  End(second);
  EXPECT_TRUE(meta.TakeOnMetaData(second));
  EXPECT_EQ(meta.VideoDataRate(), 500);
  EXPECT_EQ(meta.AudioDataRate(), 0);
}

TEST(FLVMetaData, OversizedBodyIsNotTaken) {
  Bytes body;
  Name(body, "onMetaData");
  amf0::WriteMarker(body, amf0::kObject);
  amf0::WriteKey(body, "blob");
  amf0::WriteMarker(body, amf0::kLongString);
  // The string alone reaches the limit, and the name, key, markers and end add 28 bytes, so size
  // is the only reason to refuse this body.
  const std::size_t blob = CFLVMetaData::kMaxPaddableBody;
  amf0::WriteU32(body, static_cast<std::uint32_t>(blob));
  body.resize(body.size() + blob, 'x');
  End(body);
  CFLVMetaData meta;
  EXPECT_FALSE(meta.TakeOnMetaData(body));
}

TEST(FLVMetaData, EmptyObjectAcceptedAndNothingToRebuildWithoutKeyframes) {
  Bytes body;
  Name(body, "onMetaData");
  amf0::WriteMarker(body, amf0::kObject);
  End(body);
  CFLVMetaData meta;
  Bytes out;
  EXPECT_FALSE(meta.RebuildKeyframeIndex({{1, 1}}, out)) << "nothing taken";
  ASSERT_TRUE(meta.TakeOnMetaData(body));
  // An empty keyframe list gives no index, even after a body was taken.
  EXPECT_FALSE(meta.RebuildKeyframeIndex({}, out));
}

// Drops the object end from the stored body, appends the keyframes object and closes both. The two
// arrays walk the same picks, so entry n of each describes the same keyframe.
Bytes ExpectedBody(const Bytes& stored, const KeyframeList& list, const std::vector<std::size_t>& pick) {
  Bytes b(stored.begin(), stored.end() - 3);
  amf0::WriteKey(b, "keyframes");
  amf0::WriteMarker(b, amf0::kObject);
  amf0::WriteKey(b, "filepositions");
  amf0::WriteMarker(b, amf0::kStrictArray);
  amf0::WriteU32(b, static_cast<std::uint32_t>(pick.size()));
  for (auto i : pick) {
    amf0::WriteMarker(b, 0);
    amf0::WriteDouble(b, list[i].first);
  }
  amf0::WriteKey(b, "times");
  amf0::WriteMarker(b, amf0::kStrictArray);
  amf0::WriteU32(b, static_cast<std::uint32_t>(pick.size()));
  for (auto i : pick) {
    amf0::WriteMarker(b, 0);
    amf0::WriteDouble(b, list[i].second);
  }
  End(b);
  End(b);
  return b;
}

TEST(FLVMetaData, RebuiltBodiesByteExact) {
  struct Case {
    std::size_t keyframes;
    std::size_t entries;
    std::size_t first, second, last;
  };
  const Case cases[] = {
      {1, 1, 0, 0, 0},
      {998, 998, 0, 1, 997},
      {999, 999, 0, 1, 998},
      {1000, 1000, 0, 1, 999},
      {5000, 1000, 0, 5, 4999},
  };
  for (const auto& c : cases) {
    CFLVMetaData meta;
    ASSERT_TRUE(meta.TakeOnMetaData(EcmaBody(3)));
    KeyframeList list;
    Keyframes(c.keyframes, list);
    Bytes out;
    ASSERT_TRUE(meta.RebuildKeyframeIndex(list, out));
    // The 50 bytes are 12 for the keyframes key and marker, 20 and 12 for the two array headers,
    // and 6 for two ends. The 3 is the end that was dropped, and each entry adds two 9-byte
    // numbers.
    EXPECT_EQ(out.size(), meta.StoredData().size() - 3 + 50 + 18 * c.entries) << c.keyframes;
    EXPECT_LE(out.size(), meta.StoredData().size() + CFLVMetaData::kPadSize);

    std::vector<std::size_t> pick;
    // From 1000 keyframes on, the formula below no longer yields index 0, so the first keyframe is
    // added separately.
    if (c.keyframes >= 1000) pick.push_back(0);
    for (std::size_t i = 1; i <= std::min<std::size_t>(c.keyframes, 999); ++i) {
      // Spreads 999 picks over the list and ends on the last keyframe. With 5000 keyframes the
      // quotient and remainder are both 5, so i = 1 gives 1 + 5 - 1 = 5 and i = 999 gives 5 + 4995
      // - 1 = 4999.
      pick.push_back(std::min(c.keyframes % 999, i) + i * (c.keyframes / 999) - 1);
    }
    ASSERT_EQ(pick.size(), c.entries);
    EXPECT_EQ(pick.front(), c.first);
    if (pick.size() > 1) {
      EXPECT_EQ(pick[1], c.second);
    }
    EXPECT_EQ(pick.back(), c.last);
    EXPECT_EQ(out, ExpectedBody(meta.StoredData(), list, pick)) << c.keyframes;
  }
}

TEST(FLVMetaData, ThousandKeyframesFillThePadExactly) {
  CFLVMetaData meta;
  ASSERT_TRUE(meta.TakeOnMetaData(EcmaBody(2)));
  KeyframeList list;
  Keyframes(1000, list);
  Bytes out;
  ASSERT_TRUE(meta.RebuildKeyframeIndex(list, out));
  EXPECT_EQ(out.size(), meta.StoredData().size() + 18047);
  Keyframes(1, list);
  // The same output vector is passed again, and its size shows that the earlier content is
  // replaced, not appended to: 50 - 3 + 18 = 65.
  ASSERT_TRUE(meta.RebuildKeyframeIndex(list, out));
  EXPECT_EQ(out.size(), meta.StoredData().size() + 65);
}

// The size includes the marker, and 0 means unknown or cut short. An ECMA array ends at its end
// marker whatever its count says, so a count of 9 with no entries still measures 8. A strict array
// has no end marker and needs as many values as it counts.
TEST(AmfValueSize, LengthsByMarker) {
  struct Case {
    Bytes value;
    std::size_t size;
  };
  Bytes longString = {12, 0, 0, 0, 3, 'a', 'b', 'c'};
  const Case cases[] = {
      {{0, 1, 2, 3, 4, 5, 6, 7, 8}, 9},
      {{0, 1, 2}, 0},
      {{1, 1}, 2},
      {{2, 0, 2, 'h', 'i'}, 5},
      {{2, 0, 5, 'h'}, 0},
      {{3, 0, 0, 9}, 4},
      {{5}, 1},
      {{7, 0, 1}, 3},
      {{8, 0, 0, 0, 9, 0, 0, 9}, 8},
      {{10, 0, 0, 0, 2, 5, 1, 0}, 8},
      {{10, 0, 0, 0, 3, 5, 1, 0}, 0},
      {{11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 11},
      {longString, 8},
      {{13}, 0},
      {{}, 0},
  };
  for (const auto& c : cases) {
    Bytes out;
    EXPECT_EQ(amf0::AmfValueSize(c.value, 0, &out), c.size);
    if (c.size != 0) {
      EXPECT_EQ(out, c.value);
    }
  }
}

TEST(AmfDump, LinesAndGuards) {
  Bytes body;
  Name(body, "onMetaData");
  amf0::WriteMarker(body, amf0::kEcmaArray);
  amf0::WriteU32(body, 3);
  NumberProperty(body, "width", 160);
  amf0::WriteKey(body, "date");
  amf0::WriteMarker(body, amf0::kDate);
  amf0::WriteDouble(body, 0);
  // As a signed 16-bit value this is -60, the offset expected in the dump.
  amf0::WriteU16(body, 0xFFC4);
  amf0::WriteKey(body, "bad");
  amf0::WriteMarker(body, amf0::kDate);
  // A time that is not a number must be printed as invalid instead of being converted to a date.
  amf0::WriteDouble(body, std::nan(""));
  amf0::WriteU16(body, 0);
  End(body);
  const std::string text = CAmfDump(body).Text();
  EXPECT_NE(text.find("datasize : " + std::to_string(body.size()) + "\n<Name>\nString : \"onMetaData\"\n<Value>\n"
                      "<scriptDataECMAArray>\n\tcount : 3\n\tString : \"width\"\n\tNumber :   160.000\n"
                      "\t---------------------\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\tDateTime : Thu Jan  1 00:00:00 1970\n\n\tLocalDateTimeOffset : -60\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\tDateTime : invalid\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\t<scriptDataECMAArrayEnd>\n"), std::string::npos) << text;

  // 201 objects are opened and none is closed, so the dump meets both deep nesting and a missing
  // end, and must still return text.
  Bytes deep;
  Name(deep, "onMetaData");
  amf0::WriteMarker(deep, amf0::kObject);
  for (int i = 0; i < 200; ++i) {
    amf0::WriteKey(deep, "o");
    amf0::WriteMarker(deep, amf0::kObject);
  }
  EXPECT_FALSE(CAmfDump(deep).Text().empty());
}

}  // namespace
}  // namespace qvl::recording

#include "recorder/recording/TextConversion.h"

namespace qvl::recording {
namespace {

TEST(TextConversion, EmptyOnFailure) {
  EXPECT_EQ(ToUtf8(L"録画"), "\xE9\x8C\xB2\xE7\x94\xBB");
  EXPECT_EQ(FromUtf8("\xE9\x8C\xB2\xE7\x94\xBB"), L"録画");
  // The byte 0xFF cannot occur in UTF-8. The valid "ab" before it is dropped as well, so a caller
  // gets the whole text or nothing.
  EXPECT_EQ(FromUtf8("ab\xFF"), L"");
  // A lone surrogate is not a character and has no UTF-8 form.
  EXPECT_EQ(ToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "");
}

}  // namespace
}  // namespace qvl::recording
