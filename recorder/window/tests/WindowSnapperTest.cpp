#include <gtest/gtest.h>

#include "recorder/window/WindowSnapper.h"

using qvl::POINT;
using qvl::RECT;

namespace {

// A 1920 x 1080 monitor with a 40-pixel panel at the bottom.
const MonitorArea kScreen{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}};

RECT At(int left, int top, int width = 400, int height = 300) { return {left, top, left + width, top + height}; }

}  // namespace

TEST(WindowSnapper, EdgesWithinTheDistanceSnapNothingBeyond) {
  struct Case {
    RECT proposed;
    RECT snapped;
  } cases[] = {
      {At(9, 500), At(0, 500)},           // 9 pixels from the left edge snaps
      {At(10, 500), At(10, 500)},         // 10 does not
      {At(-9, 500), At(0, 500)},          // partly off the screen on the left
      {At(1511, 500), At(1520, 500)},     // right edge 9 short of the screen's right
      {At(1510, 500), At(1510, 500)},
      {At(700, 6), At(700, 0)},           // top
      {At(700, 735), At(700, 740)},       // bottom 5 above the panel: onto the work area
      {At(700, 745), At(700, 740)},       // bottom 5 into the panel: back onto the work area first
      {At(700, 775), At(700, 780)},       // within 10 of the monitor's bottom only
      {At(700, 760), At(700, 760)},       // 20 from both: stays
      {At(3, 4), At(0, 0)},               // both directions at once
      {At(600, 400), At(600, 400)},       // in the middle: nothing
  };
  WindowSnapper snapper;
  for (const auto& c : cases) {
    const RECT r = snapper.Snapped(c.proposed, 10, 10, kScreen);
    EXPECT_EQ(r, c.snapped) << c.proposed.left << "," << c.proposed.top;
  }
}

TEST(WindowSnapper, VisibleFrameSnapsNotTheWindowRectangle) {
  WindowSnapper snapper;
  // Invisible borders of 7 pixels left, right and bottom.
  snapper.BeginMove(At(100, 100), {107, 100, 493, 393}, {150, 110});
  EXPECT_EQ(snapper.insetLeft, 7);
  EXPECT_EQ(snapper.insetTop, 0);
  EXPECT_EQ(snapper.insetRight, 7);
  EXPECT_EQ(snapper.insetBottom, 7);
  EXPECT_EQ(snapper.grabX, 43);
  EXPECT_EQ(snapper.grabY, 10);
  // The visible left edge 5 pixels from the screen's: the window goes 7 pixels past it.
  EXPECT_EQ(snapper.Snapped(At(-2, 500), 10, 10, kScreen), At(-7, 500));
}

TEST(WindowSnapper, MovingFollowsTheCursorThenSnaps) {
  WindowSnapper snapper;
  snapper.BeginMove(At(100, 100), At(100, 100), {150, 110});
  RECT rect = At(300, 300);  // whatever the system proposes
  MonitorArea asked{};
  snapper.Moving(rect, true, 10, 10, {56, 400}, [&](const RECT& v) {
    asked.monitor = v;
    return kScreen;
  });
  EXPECT_EQ(asked.monitor, At(6, 390));  // the frame as the cursor carries it
  EXPECT_EQ(rect, At(0, 390));
  RECT untouched = At(300, 300);
  snapper.Moving(untouched, false, 10, 10, {56, 400}, [](const RECT&) { return kScreen; });
  EXPECT_EQ(untouched, At(300, 300));
}

TEST(WindowSnapper, PointsToPixelsAndContainment) {
  EXPECT_EQ(PointsToPixels(9, 96), 12);
  EXPECT_EQ(PointsToPixels(9, 144), 18);
  EXPECT_EQ(PointsToPixels(10, 96), 13);
  EXPECT_TRUE(IsRectInside(At(0, 0), At(0, 0)));
  EXPECT_TRUE(IsRectInside(At(0, 0), At(10, 10, 100, 100)));
  EXPECT_FALSE(IsRectInside(At(0, 0), At(-1, 10, 100, 100)));
  EXPECT_FALSE(IsRectInside(At(0, 0), At(10, 10, 400, 10)));
}
