/*
 * Exercises the shared settings object: choosing an aspect ratio from a configured list or from
 * the playing video, and filing printed messages in the log it owns.
 */
#include <gtest/gtest.h>

#include <vector>

#include "player/settings/GlobalValues.h"

namespace global_values_test {

TEST(GlobalValues, AspectRatio) {
  gl::GlobalValues g;
  // The index is offset by two: 2 picks 4:3 and 3 picks 16:9. Index 1, 4 (past the end) and -1
  // give {0, 0}.
  g.config.display.aspect = {{4, 3}, {16, 9}};
  const struct {
    int aspect;
    std::pair<int, int> expected;
  } cases[] = {{0, {0, 0}}, {1, {0, 0}}, {2, {4, 3}}, {3, {16, 9}}, {4, {0, 0}}, {-1, {0, 0}}};
  for (const auto& c : cases) {
    g.config.window.aspect = c.aspect;
    EXPECT_EQ(g.GetAspectRatio(), c.expected) << c.aspect;
  }
  // Index 0 takes the size from the callback, and a false return gives {0, 0}.
  g.config.window.aspect = 0;
  g.videoSize = [](int& w, int& h) {
    w = 640;
    h = 360;
    return true;
  };
  EXPECT_EQ(g.GetAspectRatio(), (std::pair{640, 360}));
  g.videoSize = [](int&, int&) { return false; };  // busy, or no video
  EXPECT_EQ(g.GetAspectRatio(), (std::pair{0, 0}));
  g.config.window.aspect = 1;
  EXPECT_EQ(g.GetAspectRatio(), (std::pair{0, 0}));
}

TEST(GlobalValues, OwnsTheLogAndFilesItsMessagesUnderNone) {
  gl::GlobalValues g;
  EXPECT_EQ(g.GetLog(), &g.log);
  EXPECT_EQ(g.LogType(), utl::kLogNone);
  g.Print(L"time:%u", 5u);
  std::vector<utl::Log> taken;
  g.log.TakeMatching(taken, [](const utl::Log&) { return true; });
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].text, L"time:5");
  EXPECT_EQ(taken[0].type, utl::kLogNone);
  EXPECT_EQ(g.config.audio.volume, 50);
}

}  // namespace
