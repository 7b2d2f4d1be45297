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

}  // namespace screen_rect_test
