/*
 * Checks GunzipBytes against data packed by a test helper: exact round trips, damaged streams and
 * the output limit. One sample text feeds the first two tests, a run of one letter the last. The
 * limit is the exact size where it is under test, and far above it where the damage alone must
 * cause the failure.
 */
#include "platform/http/Gzip.h"

#include <gtest/gtest.h>

#include "testing/http/GzipData.h"

namespace qvl::http {
namespace gzip_test {

std::string SampleText() {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "予定地<>" + std::to_string(i * 7919) + "<>127.0.0.1:7144\r\n";
  return text;
}

TEST(GunzipBytes, RestoresWholeStreamsIncludingConcatenatedMembers) {
  const std::string text = SampleText();
  const std::string packed = testing::GzipData(text);
  std::string out;
  ASSERT_TRUE(GunzipBytes(packed, out, text.size()));
  EXPECT_EQ(out, text);
  // Two gzip members back to back are one valid stream, and the limit covers their joint output:
  // the text plus 4 bytes.
  ASSERT_TRUE(GunzipBytes(packed + testing::GzipData("tail"), out, text.size() + 4));
  EXPECT_EQ(out, text + "tail");
  ASSERT_TRUE(GunzipBytes(testing::GzipData(""), out, 0));
  EXPECT_EQ(out, "");
}

TEST(GunzipBytes, FailsOnBrokenInput) {
  const std::string packed = testing::GzipData(SampleText());
  std::string corrupt = packed;
  // The trailer is a four-byte CRC and then a four-byte length, so size - 6 is the CRC's third
  // byte.
  corrupt[corrupt.size() - 6] ^= 0x55;  // the CRC
  const struct {
    const char* what;
    std::string input;
  } cases[] = {
      {"empty", ""},
      {"not gzip", "plain text, not compressed"},
      {"header only", packed.substr(0, 10)},
      {"cut in the middle", packed.substr(0, packed.size() / 2)},
      {"footer missing", packed.substr(0, packed.size() - 8)},
      {"footer cut", packed.substr(0, packed.size() - 3)},
      {"bad checksum", corrupt},
      {"trailing garbage", packed + "junk"},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_FALSE(GunzipBytes(c.input, out, 1 << 24)) << c.what;
  }
}

TEST(GunzipBytes, FailsBeyondTheOutputLimit) {
  const std::string text(100000, 'x');
  std::string out;
  EXPECT_FALSE(GunzipBytes(testing::GzipData(text), out, text.size() - 1));
  EXPECT_TRUE(GunzipBytes(testing::GzipData(text), out, text.size()));
}

}  // namespace
}  // namespace qvl::http
