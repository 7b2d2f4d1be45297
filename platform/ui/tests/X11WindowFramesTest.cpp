/*
 * Reads the window frames of a private X server, so that the windows and root properties are the
 * ones each test made. Without a window manager's list on the root, the mapped top-level windows
 * count; with one, the list decides. The tests that need a server are skipped when none could be
 * started.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <xcb/xcb.h>

#include "platform/ui/X11WindowFrames.h"
#include "testing/desktop/PrivateXServer.h"
#include "testing/desktop/XcbWindows.h"

namespace x11_window_frames_test {

using qvl::ui::X11WindowFrames;

std::vector<std::uint32_t> Ids(const std::vector<X11WindowFrames::Frame>& frames) {
  std::vector<std::uint32_t> ids;
  for (const auto& f : frames) ids.push_back(f.window);
  return ids;
}

TEST(X11WindowFrames, WithoutAManagerTheMappedTopLevelsTopmostFirst) {
  qvl::testing::PrivateXServer server;
  if (server.Display().empty()) GTEST_SKIP() << "no Xvfb";
  qvl::testing::XcbWindows d(server.Display());
  ASSERT_TRUE(d.Ok());
  // X places a new window above its siblings, so the order of creation is the stacking order from
  // the bottom up.
  const auto low = d.Window(100, 100, 200, 150);
  const auto self = d.Window(120, 120, 50, 50);
  const auto high = d.Window(150, 150, 100, 100);
  d.Window(400, 400, 10, 10, false);        // unmapped
  d.Window(0, 0, 300, 300, true, true);     // a menu
  const auto frames = X11WindowFrames::Read(d.Connection(), {self});
  EXPECT_EQ(Ids(frames), (std::vector<std::uint32_t>{high, low}));
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1].rect, (qvl::RECT{100, 100, 300, 250}));
  qvl::RECT at;
  // The point lies in both windows; the list runs topmost first, so the upper one is found.
  ASSERT_TRUE(X11WindowFrames::FrameAt(frames, {160, 160}, at));
  EXPECT_EQ(at, (qvl::RECT{150, 150, 250, 250}));  // the upper one
  // The last pixel inside the lower window, and beyond the upper one, which ends at 250.
  ASSERT_TRUE(X11WindowFrames::FrameAt(frames, {299, 249}, at));
  EXPECT_EQ(at, frames[1].rect);
  EXPECT_FALSE(X11WindowFrames::FrameAt(frames, {300, 200}, at));  // the right edge is outside
}

TEST(X11WindowFrames, TheManagersListWithItsFramesWithoutHiddenOrDesktop) {
  qvl::testing::PrivateXServer server;
  if (server.Display().empty()) GTEST_SKIP() << "no Xvfb";
  qvl::testing::XcbWindows d(server.Display());
  ASSERT_TRUE(d.Ok());
  const auto desktop = d.Window(0, 0, 1024, 768);
  const auto framed = d.Window(200, 100, 300, 200);
  const auto hidden = d.Window(600, 100, 100, 100);
  const auto unlisted = d.Window(700, 500, 100, 100);
  (void)unlisted;
  // This property makes the reader follow the list, so the window missing from it is left out
  // although it is mapped.
  d.Set32(d.Root(), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW, {desktop, framed, hidden});
  d.Set32(desktop, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, {d.Atom("_NET_WM_WINDOW_TYPE_DESKTOP")});
  d.Set32(hidden, "_NET_WM_STATE", XCB_ATOM_ATOM, {d.Atom("_NET_WM_STATE_HIDDEN")});
  d.Set32(framed, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, {4, 5, 24, 6});  // left, right, top, bottom
  const auto frames = X11WindowFrames::Read(d.Connection(), {});
  ASSERT_EQ(Ids(frames), std::vector<std::uint32_t>{framed});
  // The extents widen the client's 200,100 to 500,300 on each side: 200 - 4, 100 - 24, 500 + 5,
  // 300 + 6.
  EXPECT_EQ(frames[0].rect, (qvl::RECT{196, 76, 505, 306}));
}

TEST(X11WindowFrames, NoConnectionReadsNothing) {
  EXPECT_TRUE(X11WindowFrames::Read(nullptr, {}).empty());
  EXPECT_TRUE(X11WindowFrames::Read({}).empty());  // the offscreen platform has no X server
}

}  // namespace x11_window_frames_test
