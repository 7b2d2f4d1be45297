/*
 * Checks the window size arithmetic on plain rectangles, without opening a window. Tables feed
 * AdjustSizingArea and SideOfResize, and single calls cover zooming, stepping and the mapping from
 * a zone to a side. The side matters in both tables: it tells which edges may move while the
 * opposite ones stay in place.
 */
#include <gtest/gtest.h>

#include "player/window/WindowGeometry.h"

namespace window_geometry_test {

using namespace window_geometry;

struct SizingCase {
  const char* what;
  qvl::RECT area;
  qvl::SIZE aspect;
  // keep holds the aspect ratio; inside then fits the picture into the given area instead of
  // letting the area grow.
  bool keep, inside;
  int side;
  // With a frame the 100 x 100 minimum doesn't apply.
  bool frame;
  qvl::RECT expected;
};

TEST(WindowGeometry, SizingTable) {
  // Sizes round to the nearest pixel: a height of 500 at 16:9 gives 888.9, so 889. At the top-left
  // corner a height of 450 needs a width of 800, and with the right edge fixed at 600 the left
  // goes to -200.
  const SizingCase cases[] = {
      {"16:9 right edge to 800", {0, 0, 800, 360}, {16, 9}, true, false, kRight, false, {0, 0, 800, 450}},
      {"16:9 bottom edge to 500", {0, 0, 640, 500}, {16, 9}, true, false, kBottom, false, {0, 0, 889, 500}},
      {"left edge moves the left", {100, 0, 900, 360}, {16, 9}, true, false, kLeft, false, {100, 0, 900, 450}},
      {"top edge moves the top", {0, 100, 640, 600}, {16, 9}, true, false, kTop, false, {0, 100, 889, 600}},
      {"corner keeps the larger: height", {0, 0, 800, 300}, {16, 9}, true, false, kBottomRight, false, {0, 0, 800, 450}},
      {"corner keeps the larger: width", {0, 0, 400, 450}, {16, 9}, true, false, kBottomRight, false, {0, 0, 800, 450}},
      {"top-left corner", {200, 200, 600, 650}, {16, 9}, true, false, kTopLeft, false, {-200, 200, 600, 650}},
      {"top-right corner", {0, 200, 400, 650}, {16, 9}, true, false, kTopRight, false, {0, 200, 800, 650}},
      {"bottom-left corner", {200, 0, 600, 450}, {16, 9}, true, false, kBottomLeft, false, {-200, 0, 600, 450}},
      {"minimum 100 x 100 borderless", {0, 0, 50, 20}, {16, 9}, false, false, kBottomRight, false, {0, 0, 100, 100}},
      {"no minimum with the frame", {0, 0, 50, 20}, {16, 9}, false, false, kBottomRight, true, {0, 0, 50, 20}},
      {"4:3 keep ratio minimum", {0, 0, 10, 10}, {4, 3}, true, false, kRight, false, {0, 0, 133, 100}},
      {"3:4 keep ratio minimum", {0, 0, 10, 10}, {3, 4}, true, false, kBottom, false, {0, 0, 100, 133}},
      {"free aspect keeps the shape", {0, 0, 640, 300}, {0, 0}, true, false, kRight, false, {0, 0, 640, 300}},
      {"inside 640 x 480", {0, 0, 640, 480}, {16, 9}, true, true, kRight, false, {0, 0, 640, 360}},
      {"inside 640 x 300", {0, 0, 640, 300}, {16, 9}, true, true, kRight, false, {0, 0, 533, 300}},
      {"other side unchanged", {0, 0, 640, 300}, {16, 9}, true, false, 9, false, {0, 0, 640, 300}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AdjustSizingArea(c.area, c.aspect, c.keep, c.inside, c.side, c.frame), c.expected) << c.what;
}

TEST(WindowGeometry, ZoomAndSteps) {
  EXPECT_EQ(ZoomArea({1280, 720}, {1280, 720}, 50), (qvl::SIZE{640, 360}));
  // The zoomed height of 360 is kept and the width follows from 4:3, giving 480. An aspect of 0 x
  // 0 keeps the source's own shape.
  EXPECT_EQ(ZoomArea({1280, 720}, {4, 3}, 50), (qvl::SIZE{480, 360}));
  EXPECT_EQ(ZoomArea({1280, 720}, {0, 0}, 150), (qvl::SIZE{1920, 1080}));
  // The step is a percentage of the first size added to the second: 10 % of 320 x 240 is 32 x 24.
  EXPECT_EQ(StepArea({320, 240}, {640, 480}, 10), (qvl::SIZE{672, 504}));
  EXPECT_EQ(StepArea({320, 240}, {640, 480}, -5), (qvl::SIZE{624, 468}));
  EXPECT_EQ(SideOfZone(0), kTop);
  EXPECT_EQ(SideOfZone(7), kBottomRight);
  EXPECT_EQ(SideOfZone(-1), 0);
}

TEST(WindowGeometry, SideOfAResizeIsTheEdgeThatMoved) {
  // A side is reported only if no opposite edges moved together: a plain move by 40, 40 or a
  // growth on both left and right gives 0.
  const qvl::RECT start{100, 100, 420, 340};
  const struct {
    qvl::RECT after;
    int side;
  } cases[] = {
      {{100, 100, 500, 340}, kRight},      {{60, 100, 420, 340}, kLeft},         {{100, 100, 420, 400}, kBottom},
      {{100, 80, 420, 340}, kTop},         {{100, 100, 500, 400}, kBottomRight}, {{60, 60, 420, 340}, kTopLeft},
      {{100, 60, 460, 340}, kTopRight},    {{60, 100, 420, 380}, kBottomLeft},   {{140, 140, 460, 380}, 0},
      {{90, 100, 430, 340}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(SideOfResize(start, c.after), c.side) << c.after.left << "," << c.after.top;
}

}  // namespace
