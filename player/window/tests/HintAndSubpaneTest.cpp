/*
 * Checks the time hint and the pane below the video, from pure placement arithmetic up to mouse
 * events. The hint tests measure and render text without showing a window. The pane tests share a
 * fixture whose host callbacks write commands, actions and presses into vectors, while two flags
 * tell the pane whether a stream plays or a gesture runs. Events are sent directly to the widget
 * and handled before the call returns, so the vectors can be read at once.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>

#include "player/window/HintBox.h"
#include "player/window/HintDlg.h"
#include "player/window/SubpaneDlg.h"
#include "platform/ui/tests/QtTestApp.h"

namespace hint_and_subpane_test {

// The hint is centred on x and sits above y: 960 - 100 / 2 = 910 and 500 - 20 = 480. At x = 1915
// the centred left edge would be 1865, so it is held at 1920 - 100 = 1820. The second monitor
// shows that the limit is the monitor's own left edge, 1920, and not zero.
TEST(HintDlg, PlacementStaysOnTheMonitor) {
  const QRect monitor(0, 0, 1920, 1080);
  struct Case {
    int x, y, w, h;
    QPoint expected;
  } cases[] = {
      {960, 500, 100, 20, {910, 480}},
      {10, 500, 100, 20, {0, 480}},
      {1915, 500, 100, 20, {1820, 480}},
  };
  for (const auto& c : cases) EXPECT_EQ(CHintDlg::PlaceAbove(monitor, c.x, c.y, c.w, c.h), c.expected) << c.x;
  EXPECT_EQ(CHintDlg::PlaceAbove(QRect(1920, 0, 1280, 1024), 1930, 300, 100, 20), QPoint(1920, 280));
}

// An empty text must give zero size and not a box made of the two margins.
TEST(HintDlg, EmptyTextHasNoSize) {
  QtTestApp();
  CHintDlg hint;
  hint.SetText(L"00:01:05");
  EXPECT_GT(hint.BoxWidth(), 2 * hint.Look().marginX);
  EXPECT_GT(hint.BoxHeight(), 2 * hint.Look().marginY);
  hint.SetText(L"");
  EXPECT_EQ(hint.BoxWidth(), 0);
  EXPECT_EQ(hint.BoxHeight(), 0);
}

TEST(HintBox, PerPixelOpacityShowsOnlyTheText) {
  QtTestApp();
  sl::HintConfig look;
  look.opaqueEnable = true;
  look.opaqueText = 255;
  look.opaqueBack = 0;
  const QFont font;
  const std::wstring text = L"12:34:56";
  const QSize size = utl::MeasureBox(look, font, text, 1);
  // Rendering uses the same look, font and text as the measuring, so the size fits the text
  // exactly.
  const QImage image = utl::RenderBox(look, font, text, 1, size);
  int opaque = 0;
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) opaque += qAlpha(image.pixel(x, y)) == 255;
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);  // the frame is as transparent as the background
  EXPECT_GT(opaque, 0);                     // the glyphs
  look.opaqueEnable = false;
  const QImage constant = utl::RenderBox(look, font, text, 1, size);
  EXPECT_EQ(qAlpha(constant.pixel(0, 0)), 255);  // the window's opacity applies instead
  CHintDlg hint;
  hint.SetConfig(look);
  EXPECT_DOUBLE_EQ(hint.windowOpacity(), 0.0);
}

// Action -1 means no command, and 2, 3 and 4 share one. The unknown action 9 falls back to the
// command of action 0.
TEST(SubpaneDlg, DoubleClickCommands) {
  struct Case {
    int action, command;
  } cases[] = {{-1, 0}, {0, 32842}, {1, 32844}, {2, 32940}, {3, 32940}, {4, 32940}, {9, 32842}};
  for (const auto& c : cases) EXPECT_EQ(CSubpaneDlg::DoubleClickCommand(c.action), c.command) << c.action;
}

// Members are built in the order they are declared, and that order matters here: the application
// comes before the widgets, and main before the pane. The pane is then destroyed before main, as a
// Qt parent deletes the children it still has.
struct SubpaneFixture : ::testing::Test {
  SubpaneFixture() {
    host.command = [this](int id) { commands.push_back(id); };
    host.doMouseAction = [this](int action) { actions.push_back(action); };
    host.lButtonDown = [this](const QPoint& p) { presses.push_back(p); };
    // The flags are read at the time of the call, so a test can change them after the pane is
    // made.
    host.streamPlaying = [this] { return stream; };
    host.gestureActive = [this] { return gesture; };
    pane = std::make_unique<CSubpaneDlg>(settings, PlayerAccess{}, host, &main);
    // The pane's top at 300 makes its own coordinates differ from the main window's.
    pane->setGeometry(0, 300, 400, 60);
  }
  void Send(QEvent::Type type, Qt::MouseButton button, QPoint at = {5, 5}) {
    QMouseEvent event(type, QPointF(at), pane->mapToGlobal(QPointF(at)), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(pane.get(), &event);
  }

  bool app = (QtTestApp(), true);  // before any widget
  sl::PlayerConfig settings;
  CSubpaneDlg::Host host;
  QWidget main;
  std::unique_ptr<CSubpaneDlg> pane;
  std::vector<int> commands, actions;
  std::vector<QPoint> presses;
  bool stream = false;
  bool gesture = false;
};

TEST_F(SubpaneFixture, HiddenBarsTakeNoRoom) {
  QWidget board, status;
  bool boardShown = true, statusShown = false;
  pane->SetBar(CSubpaneDlg::kBoardBar, &board, [] { return 30; }, [&] { return boardShown; });
  pane->SetBar(CSubpaneDlg::kStatusBar, &status, [] { return 18; }, [&] { return statusShown; });
  pane->SeekBar().shown = true;
  // Visibility and heights are asked for during Layout, so a changed flag needs another call.
  pane->Layout();
  const int seek = pane->SeekBar().BarHeight();
  EXPECT_EQ(pane->GetBarsHeight(), 30 + seek);
  EXPECT_EQ(pane->SeekBar().geometry(), QRect(0, 30, 400, seek));
  boardShown = false;
  statusShown = true;
  pane->Layout();
  // With the board bar hidden the seek bar moves up to 0 and the status bar follows directly below
  // it.
  EXPECT_EQ(pane->GetBarsHeight(), seek + 18);
  EXPECT_EQ(pane->SeekBar().geometry().top(), 0);
  EXPECT_EQ(status.geometry(), QRect(0, seek, 400, 18));
  // Both bars live on this test's stack and a Qt parent deletes its children, so they are left
  // without one.
  board.setParent(nullptr);
  status.setParent(nullptr);
}

TEST_F(SubpaneFixture, ClicksGoToTheMainWindow) {
  settings.operation.offline.ldblclick = 2;
  settings.operation.online.ldblclick = 1;
  settings.operation.offline.mclick = 5;
  settings.operation.online.mclick = 6;
  Send(QEvent::MouseButtonPress, Qt::LeftButton);
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0], QPoint(5, 305));  // in the main window's coordinates
  Send(QEvent::MouseButtonDblClick, Qt::LeftButton);
  stream = true;
  Send(QEvent::MouseButtonDblClick, Qt::LeftButton);
  // A running gesture swallows the double click, which is why three of them give two commands.
  gesture = true;
  Send(QEvent::MouseButtonDblClick, Qt::LeftButton);
  EXPECT_EQ(commands, (std::vector<int>{32940, 32844}));
  // The gesture flag is still set here, and the middle click passes all the same. With a stream it
  // takes the online action 6, without one the offline action 5.
  Send(QEvent::MouseButtonPress, Qt::MiddleButton);
  stream = false;
  Send(QEvent::MouseButtonPress, Qt::MiddleButton);
  EXPECT_EQ(actions, (std::vector<int>{6, 5}));
}

TEST_F(SubpaneFixture, SeekBarTransfersItsMiddleClick) {
  settings.operation.seek.transfer = true;
  settings.operation.offline.mclick = 3;
  pane->SeekBar().shown = true;
  pane->Layout();
  // The event goes to the seek bar itself and must still end in the host's mouse action, with the
  // offline value because no stream plays.
  QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::MiddleButton, Qt::MiddleButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(&pane->SeekBar(), &event);
  EXPECT_EQ(actions, std::vector<int>{3});
}

}  // namespace
