/*
 * Checks that a generated FLV file has the header, keyframe spacing and tags that other tests can
 * build on.
 */
#include <gtest/gtest.h>

#include "testing/media/FlvFixture.h"

namespace qvl::testing {
namespace flv_fixture_test {

TEST(FlvFixture, KeyframesWhereTheGopSaysAndCachedOnce) {
  const auto path = MakeFlv({.seconds = 4, .gop = 25});
  ASSERT_FALSE(path.empty()) << "ffmpeg with libx264 and aac is needed";
  // The same options must give the same path again.
  EXPECT_EQ(MakeFlv({.seconds = 4, .gop = 25}), path);
  const auto file = ReadFileBytes(path);
  ASSERT_GE(file.size(), 13u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 3), "FLV");
  int keyframes = 0, audio = 0, script = 0;
  std::uint32_t lastKeyframe = 0;
  for (const auto& tag : ParseFlvTags(file)) {
    // The AVC sequence header is marked as a keyframe too; packet type 1 leaves only real pictures
    // in the count.
    if (tag.IsVideoKeyframe() && tag.data.size() > 1 && tag.data[1] == 1) {
      if (keyframes > 0) {
        EXPECT_EQ(tag.timestamp - lastKeyframe, 1000u) << "one keyframe a second at -g 25";
      }
      lastKeyframe = tag.timestamp;
      ++keyframes;
    }
    audio += tag.type == 8;
    script += tag.type == 18;
  }
  EXPECT_EQ(keyframes, 4);
  EXPECT_GT(audio, 100);
  EXPECT_EQ(script, 1);
}

}  // namespace
}  // namespace qvl::testing
