#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include "platform/ui/ScreenRect.h"
#include "platform/ui/tests/QtTestApp.h"

namespace screen_rect_test {

TEST(ScreenRect, RectanglesBothWays) {
  const qvl::RECT r{-10, 20, 310, 220};
  EXPECT_EQ(qvl::ui::ToQRect(r), QRect(-10, 20, 320, 200));
  const qvl::RECT back = qvl::ui::ToRect(QRect(-10, 20, 320, 200));
  EXPECT_EQ(back.left, -10);
  EXPECT_EQ(back.top, 20);
  EXPECT_EQ(back.right, 310);
  EXPECT_EQ(back.bottom, 220);
  const qvl::RECT empty = qvl::ui::ToRect(QRect());
  EXPECT_EQ(empty.right - empty.left, 0);
}

TEST(ScreenRect, ScreenOfARectangleOnAndOffTheScreen) {
  QtTestApp();
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const qvl::RECT whole = qvl::ui::ToRect(screen->geometry());
  const qvl::RECT work = qvl::ui::ToRect(screen->availableGeometry());
  // On the screen, and far away from every screen: the primary one either way.
  for (const qvl::RECT& r : {qvl::RECT{10, 10, 110, 60}, qvl::RECT{-100000, -100000, -99000, -99000}}) {
    qvl::RECT monitor{}, area{};
    ASSERT_TRUE(qvl::ui::ScreenOf(r, monitor, area));
    EXPECT_EQ(qvl::ui::ToQRect(monitor), qvl::ui::ToQRect(whole));
    EXPECT_EQ(qvl::ui::ToQRect(area), qvl::ui::ToQRect(work));
  }
}

// A window's client rectangle against a 640 x 480 work area below a 24-pixel panel, with a frame
// of a 20-pixel title bar and 2-pixel borders.
TEST(ScreenRect, AWindowPartlyOffTheWorkAreaComesOntoItWhole) {
  const QRect work(0, 24, 640, 456);
  const QMargins frame(2, 20, 2, 2);
  const struct {
    const char* what;
    QRect client, kept;
  } cases[] = {
      {"inside: left as it is", QRect(100, 80, 400, 300), QRect(100, 80, 400, 300)},
      {"inside with its frame, at its edges: left as it is", QRect(2, 44, 636, 434), QRect(2, 44, 636, 434)},
      {"filling the work area, its title bar under the panel", QRect(0, 24, 640, 456), QRect(2, 44, 636, 434)},
      {"three quarters off at the bottom right", QRect(480, 360, 640, 480), QRect(2, 44, 636, 434)},
      {"a little off at the right", QRect(300, 100, 400, 300), QRect(238, 100, 400, 300)},
      {"above and left of the screen", QRect(-300, -200, 400, 300), QRect(2, 44, 400, 300)},
      {"far away", QRect(20000, 20000, 400, 300), QRect(238, 178, 400, 300)},
      {"larger than the screen", QRect(0, 0, 1280, 1024), QRect(2, 44, 636, 434)},
  };
  for (const auto& c : cases) EXPECT_EQ(qvl::ui::KeptWithin(c.client, frame, work), c.kept) << c.what;
}

// Windows of a kind that open centred on their owner, on the same work area and frame: each new
// one a title bar's step down and right of the last, back at the top left past the screen.
TEST(ScreenRect, WindowsOpenedAtOnePlaceCascade) {
  const QRect work(0, 24, 640, 456);
  const QMargins frame(2, 20, 2, 2);
  const QRect centred(120, 140, 400, 300);
  const struct {
    const char* what;
    std::vector<QPoint> taken;
    QPoint comes;
  } cases[] = {
      {"the first: at its place", {}, {120, 140}},
      {"another there: a step on", {{120, 140}}, {140, 160}},
      {"the second closed: into its place", {{120, 140}, {160, 180}}, {140, 160}},
      {"one elsewhere: at its place", {{300, 10}}, {120, 140}},
      {"the next step past the bottom: at the top left", {{120, 140}, {140, 160}}, {2, 44}},
      {"that taken too: a step on from there", {{120, 140}, {140, 160}, {2, 44}}, {22, 64}},
  };
  for (const auto& c : cases) EXPECT_EQ(qvl::ui::Cascaded(centred, c.taken, 20, frame, work).topLeft(), c.comes) << c.what;
  EXPECT_EQ(qvl::ui::Cascaded(centred, {{120, 140}}, 20, frame, work).size(), centred.size());
}

TEST(ScreenRect, AWindowKeptOnTheScreenItOverlapsMost) {
  QtTestApp();
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  const QMargins frame = qvl::ui::LikelyFrameMargins();
  EXPECT_GT(frame.top(), 0);
  const QRect off(work.right() - 100, work.bottom() - 50, 400, 300);
  const QRect kept = qvl::ui::KeptOnScreen(off, frame);
  EXPECT_TRUE(work.contains(kept.marginsAdded(frame))) << kept.x() << "," << kept.y();
  EXPECT_EQ(kept.size(), off.size());
}

}  // namespace screen_rect_test
