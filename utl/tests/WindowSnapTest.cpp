#include <gtest/gtest.h>

#include "utl/WindowSnap.h"

namespace window_snap_test {

using utl::WindowSnap;

const WindowSnap::Monitor kMonitor{{0, 0, 1280, 800}, {0, 30, 1280, 800}};

WindowSnap::Environment Screen() {
  WindowSnap::Environment env;
  env.monitorOf = [](const qvl::RECT&, WindowSnap::Monitor& out) {
    out = kMonitor;
    return true;
  };
  return env;
}

struct ScreenCase {
  const char* what;
  qvl::RECT rect;
  int distance;
  qvl::RECT expected;
};

TEST(WindowSnap, ScreenEdgesStrictlyBelowTheDistance) {
  const ScreenCase cases[] = {
      {"5 px from the left snaps", {5, 100, 305, 300}, 10, {0, 100, 300, 300}},
      {"10 px from the left does not", {10, 100, 310, 300}, 10, {10, 100, 310, 300}},
      {"right edge", {975, 100, 1275, 300}, 10, {980, 100, 1280, 300}},
      {"work area top before the monitor top", {100, 25, 400, 225}, 10, {100, 30, 400, 230}},
      {"monitor top when the work area is far", {100, 3, 400, 203}, 10, {100, 0, 400, 200}},
      {"bottom", {100, 595, 400, 795}, 10, {100, 600, 400, 800}},
      {"distance 0 never snaps", {1, 31, 301, 231}, 0, {1, 31, 301, 231}},
  };
  for (const auto& c : cases) {
    WindowSnap snap;
    snap.BeginMove(c.rect, c.rect, {c.rect.left, c.rect.top});
    const qvl::RECT r = snap.SnapRect(c.rect, {c.rect.left, c.rect.top}, true, false, c.distance, c.distance, Screen());
    EXPECT_EQ(r, c.expected) << c.what;
  }
}

TEST(WindowSnap, FrameInsetsAndCursorOffset) {
  WindowSnap snap;
  // The visible frame lies 4 px inside the window on every side; the cursor holds it at 20,10.
  snap.BeginMove({100, 100, 508, 308}, {104, 104, 504, 304}, {124, 114});
  // The window system proposes a rectangle that lags; the cursor decides where the frame is.
  const qvl::RECT r = snap.SnapRect({0, 0, 408, 208}, {26, 50}, true, false, 10, 10, Screen());
  EXPECT_EQ(r, (qvl::RECT{-4, 36, 404, 244}));  // frame left at 0, top 40 unsnapped
  const qvl::RECT off = snap.SnapRect({0, 0, 408, 208}, {26, 50}, false, false, 10, 10, Screen());
  EXPECT_EQ(off, (qvl::RECT{0, 0, 408, 208}));
}

TEST(WindowSnap, OtherWindowsAndTheOrderOfBoth) {
  auto env = Screen();
  // One other window at 600..900 x 200..500.
  env.windowFrameAt = [](const qvl::POINT& p, qvl::RECT& frame) {
    const qvl::RECT other{600, 200, 900, 500};
    if (p.x < other.left || p.x >= other.right || p.y < other.top || p.y >= other.bottom) return false;
    frame = other;
    return true;
  };
  WindowSnap snap;
  const qvl::RECT right{905, 300, 1005, 400};  // 5 px right of the other window
  snap.BeginMove(right, right, {905, 300});
  EXPECT_EQ(snap.SnapRect(right, {905, 300}, false, true, 10, 10, env), (qvl::RECT{900, 300, 1000, 400}));
  const qvl::RECT left{494, 300, 594, 400};  // its right edge 6 px left of the other's left
  snap.BeginMove(left, left, {494, 300});
  EXPECT_EQ(snap.SnapRect(left, {494, 300}, false, true, 10, 10, env), (qvl::RECT{500, 300, 600, 400}));
  const qvl::RECT below{650, 504, 750, 604};
  snap.BeginMove(below, below, {650, 504});
  EXPECT_EQ(snap.SnapRect(below, {650, 504}, false, true, 10, 10, env), (qvl::RECT{650, 500, 750, 600}));
  // Both on: a screen edge wins on its axis; the other axis still tries the windows.
  const qvl::RECT both{3, 504, 103, 604};
  snap.BeginMove(both, both, {3, 504});
  env.windowFrameAt = [](const qvl::POINT& p, qvl::RECT& frame) {
    if (p.y >= 500 || p.x > 200) return false;
    frame = {0, 300, 200, 500};
    return true;
  };
  EXPECT_EQ(snap.SnapRect(both, {3, 504}, true, true, 10, 10, env), (qvl::RECT{0, 500, 100, 600}));
  // Without a monitor both axes try the windows.
  env.monitorOf = [](const qvl::RECT&, WindowSnap::Monitor&) { return false; };
  EXPECT_EQ(snap.SnapRect(both, {3, 504}, true, true, 10, 10, env), (qvl::RECT{3, 500, 103, 600}));
}

}  // namespace
