/*
 * Builds AMF0 script-data bodies byte by byte and checks what parseOnMetaData, parseKeyframes and
 * keyframeSeekPosition make of them. Small writers append typed values to a byte vector, and Body
 * wraps a property list in the name string and container that a script tag carries. One test takes
 * its tag from a generated file instead, and the last feeds keyframe lists straight to the seek
 * lookup.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/amf0/Amf0.h"
#include "player/engine/FLVScriptData.h"
#include "testing/media/FlvFixture.h"

namespace dsp {
namespace flvscript_data_test {

namespace amf0 = qvl::amf0;
using amf0::Bytes;

void Number(Bytes& out, double value) {
  amf0::WriteMarker(out, amf0::kNumber);
  amf0::WriteDouble(out, value);
}

void String(Bytes& out, const std::string& text) {
  amf0::WriteMarker(out, amf0::kString);
  amf0::WriteKey(out, text);
}

// An object ends with an empty key, the two zero length bytes, followed by the end marker; leaving
// this off makes the container unclosed.
void End(Bytes& out) { out.insert(out.end(), {0, 0, amf0::kObjectEnd}); }

void NumberArray(Bytes& out, const std::vector<double>& values) {
  amf0::WriteMarker(out, amf0::kStrictArray);
  amf0::WriteU32(out, static_cast<std::uint32_t>(values.size()));
  for (double v : values) Number(out, v);
}

// "onMetaData" (in the given spelling) and an ECMA array holding props, closed when asked.
Bytes Body(const Bytes& props, const std::string& name = "onMetaData", bool closed = true) {
  Bytes out;
  String(out, name);
  amf0::WriteMarker(out, amf0::kEcmaArray);
  // The declared count stays 0 even when props follow, so a parse that succeeds has read up to the
  // end marker and not relied on the count.
  amf0::WriteU32(out, 0);
  out.insert(out.end(), props.begin(), props.end());
  if (closed) End(out);
  return out;
}

TEST(FLVScriptDataTest, ReadsTheMetadataFfmpegWrites) {
  std::filesystem::path file = qvl::testing::MakeFlv();
  ASSERT_FALSE(file.empty());
  auto tags = qvl::testing::ParseFlvTags(qvl::testing::ReadFileBytes(file));
  ASSERT_FALSE(tags.empty());
  ASSERT_EQ(tags[0].type, 18);
  FLVMetadata metadata;
  ASSERT_TRUE(parseOnMetaData(tags[0].data, metadata));
  EXPECT_EQ(metadata.frameRate, 2500);
  EXPECT_EQ(metadata.encoder.rfind("Lavf", 0), 0u) << metadata.encoder;
  EXPECT_TRUE(metadata.keyframes.empty());
}

TEST(FLVScriptDataTest, FrameRateAndRates) {
  struct Case {
    Bytes value;
    std::int32_t frameRate;
  };
  Bytes s;
  String(s, "29.97");
  // Rates are stored in hundredths and truncated: 23.976 gives 2397.6 and so 2397, while a rate
  // sent as text gives 0 and not 2997.
  const Case cases[] = {{[] { Bytes b; Number(b, 29.97); return b; }(), 2997},
                        {[] { Bytes b; Number(b, 23.976); return b; }(), 2397},
                        {s, 0}};
  for (const Case& c : cases) {
    Bytes props;
    amf0::WriteKey(props, "FrameRate");
    props.insert(props.end(), c.value.begin(), c.value.end());
    amf0::WriteKey(props, "videodatarate");
    Number(props, 499.9);
    amf0::WriteKey(props, "audiodatarate");
    String(props, "128");
    FLVMetadata metadata;
    // The 7 shows that a string value overwrites the field with 0; without it a parser that
    // skipped the property would pass too.
    metadata.audioDataRate = 7;
    ASSERT_TRUE(parseOnMetaData(Body(props), metadata));
    EXPECT_EQ(metadata.frameRate, c.frameRate);
    EXPECT_EQ(metadata.videoDataRate, 499);
    EXPECT_EQ(metadata.audioDataRate, 0);
  }
}

TEST(FLVScriptDataTest, NameAndContainerChecks) {
  Bytes props;
  amf0::WriteKey(props, "encoder");
  // The explicit length 8 keeps the embedded zero byte, which a plain literal would end at; the
  // parsed encoder stops there.
  String(props, std::string("enc\0tail", 8));
  FLVMetadata metadata;
  EXPECT_TRUE(parseOnMetaData(Body(props, "ONMETADATA"), metadata));
  EXPECT_EQ(metadata.encoder, "enc");

  const Bytes refused[] = {Body(props, "onCuePoint"), Body(props, "onMetaData", false), Bytes{},
                           Bytes{amf0::kString, 0}};
  for (const Bytes& body : refused) {
    FLVMetadata untouched;
    // A preset value shows that a refused body leaves the caller's metadata alone, even where a
    // valid encoder could be read before the missing end.
    untouched.encoder = "kept";
    EXPECT_FALSE(parseOnMetaData(body, untouched));
    EXPECT_EQ(untouched.encoder, "kept");
  }
  // A plain Object works as well as an ECMA array; a Number container does not.
  Bytes object;
  String(object, "onMetaData");
  amf0::WriteMarker(object, amf0::kObject);
  object.insert(object.end(), props.begin(), props.end());
  End(object);
  EXPECT_TRUE(parseOnMetaData(object, metadata));
  // Index 13 is the container's marker: one string marker, two length bytes and the ten characters
  // of the name come before it.
  object[13] = amf0::kNumber;
  EXPECT_FALSE(parseOnMetaData(object, metadata));
}

TEST(FLVScriptDataTest, LongStringIsSteppedOver) {
  Bytes props;
  amf0::WriteKey(props, "comment");
  amf0::WriteMarker(props, amf0::kLongString);
  amf0::WriteU32(props, 300);
  props.insert(props.end(), 300, 'x');
  amf0::WriteKey(props, "framerate");
  Number(props, 30);
  FLVMetadata metadata;
  ASSERT_TRUE(parseOnMetaData(Body(props), metadata));
  EXPECT_EQ(metadata.frameRate, 3000);
}

TEST(FLVScriptDataTest, KeyframePairs) {
  Bytes props;
  amf0::WriteKey(props, "keyframes");
  amf0::WriteMarker(props, amf0::kObject);
  amf0::WriteKey(props, "filepositions");
  NumberArray(props, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
  amf0::WriteKey(props, "times");
  amf0::WriteMarker(props, amf0::kStrictArray);
  amf0::WriteU32(props, 10);
  for (int i = 0; i < 10; ++i) {
    if (i == 2) {
      String(props, "bad");
    } else {
      Number(props, i);
    }
  }
  End(props);
  FLVMetadata metadata;
  ASSERT_TRUE(parseOnMetaData(Body(props), metadata));
  // Ten positions meet nine numeric times, as the string is dropped; pairing goes by order, so the
  // last position, 100, has no partner.
  ASSERT_EQ(metadata.keyframes.size(), 9u);
  EXPECT_EQ(metadata.keyframes[1].filePosition, 20);
  EXPECT_EQ(metadata.keyframes[1].time, 1);
  EXPECT_EQ(metadata.keyframes[2].filePosition, 30);  // the string shifted the pairing
  EXPECT_EQ(metadata.keyframes[2].time, 3);
}

TEST(FLVScriptDataTest, KeyframesNeedAClosedObject) {
  Bytes value;
  amf0::WriteMarker(value, amf0::kObject);
  amf0::WriteKey(value, "filepositions");
  NumberArray(value, {1});
  amf0::WriteKey(value, "times");
  NumberArray(value, {0});
  FLVMetadata metadata;
  // parseKeyframes takes the value from its marker on, without key or enclosing body; without the
  // end marker, even complete arrays yield nothing.
  parseKeyframes(value, metadata);
  EXPECT_TRUE(metadata.keyframes.empty());
  End(value);
  parseKeyframes(value, metadata);
  EXPECT_EQ(metadata.keyframes.size(), 1u);
  Bytes number;
  Number(number, 1);
  parseKeyframes(number, metadata);
  EXPECT_EQ(metadata.keyframes.size(), 1u);  // a non-object leaves what the caller has
}

TEST(FLVScriptDataTest, SecondTagKeepsOnlyTheFrameRate) {
  Bytes first;
  amf0::WriteKey(first, "framerate");
  Number(first, 25);
  amf0::WriteKey(first, "encoder");
  String(first, "one");
  amf0::WriteKey(first, "videodatarate");
  Number(first, 300);
  Bytes second;
  amf0::WriteKey(second, "duration");
  Number(second, 1);
  FLVMetadata metadata;
  ASSERT_TRUE(parseOnMetaData(Body(first), metadata));
  // Called between two tags, clearForTag resets the encoder and data rate but keeps the frame
  // rate, which the second tag does not repeat.
  metadata.clearForTag();
  ASSERT_TRUE(parseOnMetaData(Body(second), metadata));
  EXPECT_EQ(metadata.frameRate, 2500);
  EXPECT_EQ(metadata.encoder, "");
  EXPECT_EQ(metadata.videoDataRate, 0);
}

// A seek uses an index entry only where its numbers can be a place in the file.
TEST(FLVScriptDataTest, SeekPositionUsesOnlyEntriesInsideTheFileAndInOrder) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // Times are in 100 ns units, while index entries hold seconds. Usable positions run from kFirst
  // up to but not including kEnd.
  constexpr std::int64_t kSecond = 10000000, kFirst = 13, kEnd = 5000;
  struct Case {
    const char* what;
    std::vector<FLVKeyframe> index;
    std::int64_t time;
    std::int64_t position;
  };
  // A result of -1 means no usable entry, and 0 means the target lies before the first one. In the
  // case outside the file, 5 is below 13, 5000 equals the end and 7000 is past it, so a seek to 2
  // s falls back to 100.
  const Case cases[] = {
      {"empty", {}, kSecond, -1},
      {"plain", {{100, 0}, {900, 1}, {2000, 2}}, kSecond + 1, 900},
      {"exactly at an entry", {{100, 0}, {900, 1}, {2000, 2}}, 2 * kSecond, 2000},
      {"before the first entry", {{100, 1}, {900, 2}}, kSecond / 2, 0},
      {"no integer holds it", {{100, 0}, {1e300, 1}, {-1e300, 1.5}, {2000, 2}}, 3 * kSecond / 2, 100},
      {"not a number", {{100, 0}, {nan, 1}, {inf, 1}, {-inf, 1}, {900, nan}, {2000, 2}}, 3 * kSecond / 2, 100},
      {"outside the file", {{5, 0}, {kEnd, 0.5}, {100, 1}, {7000, 1.5}}, 2 * kSecond, 100},
      {"out of order", {{100, 0}, {3000, 1}, {2000, 2}, {3000, 3}, {4000, 4}}, 3 * kSecond, 3000},
      {"only unusable entries", {{1e300, 0}, {nan, 1}}, kSecond, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keyframeSeekPosition(c.index, c.time, kFirst, kEnd), c.position) << c.what;
  }
}

}  // namespace
}  // namespace dsp
