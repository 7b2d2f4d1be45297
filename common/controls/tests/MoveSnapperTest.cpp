#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/ui/tests/QtTestApp.h"
#include "common/controls/MoveSnapper.h"
#include "testing/desktop/PrivateXServer.h"
#include "testing/desktop/XcbWindows.h"

namespace move_snapper_test {

// A window moved as the window manager would: the button held while it goes, then let go.
struct MoveSnapperFixture : ::testing::Test {
  MoveSnapperFixture() {
    window.setGeometry(100, 100, 200, 150);
    window.show();
    QApplication::processEvents();
    snapper.leftButtonHeld = [this] { return held; };
    snapper.desktop.source = [this](const QWidget&) { return others; };
  }
  // Drags the window's frame to the point and lets go; where it ends up.
  QPoint Drag(int x, int y, bool button = true) {
    held = button;
    window.move(x, y);
    QApplication::processEvents();
    snapper.OnMoved();
    held = false;
    snapper.Settle();
    QApplication::processEvents();
    return window.frameGeometry().topLeft();
  }
  bool app = (QtTestApp(), true);
  QWidget window;
  bool held = false;
  CMoveSnapper::Switches switches{true, true, 10, 10};
  std::vector<CDesktopSnap::Frame> others{{0, {500, 0, 700, 300}}};
  CMoveSnapper snapper{window, [this] { return switches; }};
};

TEST_F(MoveSnapperFixture, ScreenEdgeStrictlyBelowTheDistance) {
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(Drag(work.left() + 9, 300), QPoint(work.left(), 300));
  EXPECT_EQ(Drag(work.left() + 10, 300), QPoint(work.left() + 10, 300));
  EXPECT_FALSE(snapper.Moving());
}

TEST_F(MoveSnapperFixture, OtherWindowsWhenNoScreenEdgeCatches) {
  const int width = window.frameGeometry().width();
  EXPECT_EQ(Drag(500 - width - 4, 100), QPoint(500 - width, 100));  // right edge onto the other's left
  EXPECT_EQ(Drag(700 + 9, 100), QPoint(700, 100));                  // left edge onto the other's right
  switches.window = false;
  EXPECT_EQ(Drag(500 - width - 4, 100), QPoint(500 - width - 4, 100));
}

TEST_F(MoveSnapperFixture, NoSnapWithoutTheButtonWhileResizingOrWithBothSwitchesOff) {
  EXPECT_EQ(Drag(5, 300, false), QPoint(5, 300));  // the program's or the keyboard's move
  held = true;
  window.move(20, 300);
  snapper.OnMoved();
  window.resize(260, 150);  // a drag of the left edge moves and sizes
  window.move(4, 300);
  snapper.OnMoved();
  held = false;
  snapper.Settle();
  EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(4, 300));
  switches = {false, false, 10, 10};
  EXPECT_EQ(Drag(3, 300), QPoint(3, 300));
}

TEST_F(MoveSnapperFixture, HeldButtonWaitsAndOwnSnapIsNotAMove) {
  held = true;
  window.move(6, 300);
  snapper.OnMoved();
  snapper.Settle();  // still held: waits for the release
  EXPECT_TRUE(snapper.Moving());
  held = false;
  snapper.Settle();
  EXPECT_EQ(window.frameGeometry().topLeft().x(), QGuiApplication::primaryScreen()->availableGeometry().left());
  snapper.OnMoved();  // the move event of the snap itself
  EXPECT_FALSE(snapper.Moving());
}

}  // namespace move_snapper_test

namespace move_snapper_test {

// The frames of real windows of an X server go to the snap rules as they are.
TEST(DesktopSnap, RealWindowsOfAnXServerAreSnapTargets) {
  QtTestApp();
  qvl::testing::PrivateXServer server;
  if (server.Display().empty()) GTEST_SKIP() << "no Xvfb";
  qvl::testing::XcbWindows x(server.Display());
  ASSERT_TRUE(x.Ok());
  x.Window(400, 100, 300, 200);  // another program's window
  CDesktopSnap desktop;
  desktop.source = [&](const QWidget&) { return qvl::ui::X11WindowFrames::Read(x.Connection(), {}); };
  QWidget moving;
  desktop.BeginMove(moving);
  ASSERT_EQ(desktop.frames.size(), 1u);
  utl::WindowSnap snap;
  const qvl::RECT start{100, 120, 300, 270};
  snap.BeginMove(start, start, {150, 130});
  // Dragged so that its right edge is 7 pixels short of the other's left edge: it moves onto it.
  const qvl::RECT proposed{193, 120, 393, 270};
  const auto env = desktop.Environment();
  EXPECT_EQ(snap.SnapRect(proposed, {243, 130}, false, true, 10, 10, env), (qvl::RECT{200, 120, 400, 270}));
  // 10 pixels short: strictly below the distance only.
  EXPECT_EQ(snap.SnapRect({190, 120, 390, 270}, {240, 130}, false, true, 10, 10, env), (qvl::RECT{190, 120, 390, 270}));
  // Above the other window's bottom edge: onto it.
  EXPECT_EQ(snap.SnapRect({450, 305, 650, 455}, {500, 315}, false, true, 10, 10, env), (qvl::RECT{450, 300, 650, 450}));
}

}  // namespace move_snapper_test
