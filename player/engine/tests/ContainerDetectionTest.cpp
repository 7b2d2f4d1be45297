/*
 * Feeds byte buffers and small files to the container detection and to the check-string matcher,
 * and compares the answers with fixed tables. Most heads are built by At, which puts a few bytes
 * into a zeroed buffer so that a test controls both where a signature sits and where the data
 * ends. The same head goes through the file and the stream detection, since the two may answer
 * differently. The last test goes from a real FLV head to the list of pin types offered for it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/media/MediaType.h"
#include "player/engine/CheckBytes.h"
#include "player/engine/ContainerDetection.h"
#include "testing/main/TempDir.h"
#include "testing/media/FlvFixture.h"

namespace dsp {
namespace container_detection_test {

using Bytes = std::vector<std::uint8_t>;

const Bytes kAsfHeader = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                          0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

// bytes at offset in size zero bytes; what does not fit is cut off.
Bytes At(std::size_t offset, const Bytes& bytes, std::size_t size = kDetectionBytes) {
  Bytes out(size, 0);
  // An offset at or past size gives zero bytes to copy, and the clamp below then keeps the output
  // iterator at the end instead of beyond it. At(500, ..., 510) copies 10 of the 16 header bytes.
  const std::size_t fits = offset < size ? std::min(bytes.size(), size - offset) : 0;
  std::copy_n(bytes.begin(), fits, out.begin() + static_cast<std::ptrdiff_t>(std::min(offset, size)));
  return out;
}

TEST(ContainerDetectionTest, StreamPrefixes) {
  struct Case {
    Bytes head;
    int file;
    int stream;
  };
  // The ASF header counts only for streams, and it may start as late as offset 1008, where its 16
  // bytes end at 1024. At 1009 it is not found, although the 1100-byte buffer holds it whole. FLV
  // needs its version byte to be present and 1.
  const Case cases[] = {
      {{'F', 'L', 'V', 0x01, 5}, kContainerFlv, kContainerFlv},
      {{'F', 'L', 'V', 0x02, 5}, kContainerOther, kContainerOther},
      {{0x1A, 0x45, 0xDF, 0xA3}, kContainerMatroska, kContainerMatroska},
      {{'F', 'L', 'V'}, kContainerOther, kContainerOther},
      {{}, kContainerOther, kContainerOther},
      {At(0, kAsfHeader), kContainerOther, kContainerAsf},
      {At(1008, kAsfHeader), kContainerOther, kContainerAsf},
      {At(1009, kAsfHeader, 1100), kContainerOther, kContainerOther},
      {At(500, kAsfHeader, 510), kContainerOther, kContainerOther},  // cut short
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fileContainerType(c.head), c.file);
    EXPECT_EQ(streamContainerType(c.head), c.stream);
  }
}

TEST(ContainerDetectionTest, LocalFiles) {
  qvl::testing::TempDir dir;
  std::filesystem::path flv = qvl::testing::MakeFlv();
  ASSERT_FALSE(flv.empty());
  EXPECT_EQ(fileContainerType(flv), kContainerFlv);
  std::filesystem::path tiny = dir.path() / "tiny";
  // The temporary stream is destroyed at the end of this statement, so the three bytes are flushed
  // and the file closed before detection opens it.
  std::ofstream(tiny, std::ios::binary) << "FLV";
  EXPECT_EQ(fileContainerType(tiny), kContainerOther);
  EXPECT_EQ(fileContainerType(dir.path() / "missing"), kContainerOther);
}

TEST(CheckBytesTest, CheckStrings) {
  Bytes buffer = At(0, {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'A', 'V', 'I', ' '}, 32);
  // Gives the negative offsets something to find: in 32 bytes, -2 is index 30, and -1 is index 31,
  // still zero.
  buffer[30] = 0xAB;
  struct Case {
    const char* check;
    bool matches;
  };
  // A check is a list of offset, cb, mask, val quadruples that must all match; an empty mask
  // compares the bytes as they are. With mask F0F0F0F0, 52 49 46 46 becomes 50 40 40 40.
  const Case cases[] = {
      {"0,4,,52494646", true},
      {"0,4,,52494646,8,4,,41564920", true},
      {"0, 4, , 52494646, 8, 4, , 41564920", true},
      {"0,4,FFFFFFFF,52494646", true},
      {"0,4,F0F0F0F0,50404040", true},
      {"0,4,FFFF,52494646", false},  // mask shorter than cb
      {"0,4,,524946", false},        // val shorter than cb
      {"0,4,,52494646xx", true},     // reading stops at a non-digit
      {"0,4,,5249464", false},       // broken pair
      {"0,4,,5G494646", false},
      {"0,4,,52494646,8,4", false},  // ends inside a quadruple
      {"-2,1,,AB", true},            // counted from the end, padding included
      {"-1,1,,00", true},
      {"30,4,,AB000000", false},     // past the end
      {"x,4,,52494646", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(matchCheckString(c.check, buffer), c.matches) << c.check;
}

TEST(CheckBytesTest, PinTypesFromTheTable) {
  std::filesystem::path flv = qvl::testing::MakeFlv();
  ASSERT_FALSE(flv.empty());
  Bytes head = qvl::testing::ReadFileBytes(flv);
  // Cuts or zero-pads the clip to the length detection works on.
  head.resize(kDetectionBytes);
  auto types = streamPinTypes(head);
  // Fatal on a wrong count, because the lines below index the list. The specific subtype comes
  // first and the general stream type last; a head that matches nothing gets the general one
  // alone.
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[0].major, qvl::media::MajorType::Stream);
  EXPECT_EQ(types[0].sub, qvl::media::FourCC('F', 'L', 'V', ' '));
  EXPECT_EQ(types[1], qvl::media::MediaType::Stream());

  EXPECT_EQ(matchStreamSubtype(At(0, kAsfHeader)), qvl::media::FourCC('A', 'S', 'F', ' '));
  auto plain = streamPinTypes(Bytes(kDetectionBytes, 0x55));
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0], qvl::media::MediaType::Stream());
}

}  // namespace
}  // namespace dsp
