/*
 * Checks how a split control divides its area between two panes and a 6-pixel bar, at rest and
 * under the mouse. The fixture makes the control and both panes, Build hands the panes over and
 * lays them out, and Mouse sends events straight to the control. Settings are public fields: a
 * test writes them, triggers a layout or a drag, then reads back the pane geometry and the bar's
 * rectangle. Many expected numbers rest on the control's default positions, 100 for sides 0 and 3
 * and 300 for sides 1 and 2.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>

#include <memory>

#include "platform/ui/tests/QtTestApp.h"
#include "common/controls/LayoutCtrl.h"
#include "platform/ui/ScreenRect.h"

namespace layout_ctrl_test {

// from and to bound a half-open stretch along the split axis, so neighbouring spans share a
// number: Span(294, 300, false, 800) is QRect(0, 294, 800, 6), and the next pane starts at 300.
// vertical refers to the bar, which then divides the width.
QRect Span(int from, int to, bool vertical, int across) {
  return vertical ? QRect(from, 0, to - from, across) : QRect(0, from, across, to - from);
}

class LayoutCtrlTest : public ::testing::Test {
protected:
  // The table test calls this again for each case. Replacing the control destroys the old one
  // together with the panes it was given, so fresh panes have to be made here too.
  void SetUp() override {
    QtTestApp();
    control = std::make_unique<CLayoutCtrl>();
    first = new QWidget;
    second = new QWidget;
  }
  // The fields are set before the panes go in and the layout runs last. A test that changes a
  // minimum or hides a pane after Build has to call RecalcLayout itself if it reads the geometry
  // next.
  void Build(int side, int width, int height) {
    control->side = side;
    control->resize(width, height);
    control->SetFirstPane(first);
    control->SetSecondPane(second);
    control->show();
    control->RecalcLayout();
  }
  // buttons is the state after the event, so a release passes NoButton. A move has no button of
  // its own, only held ones. sendEvent returns after the control has handled the event, so results
  // can be checked at once.
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), control->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, {});
    QCoreApplication::sendEvent(control.get(), &event);
  }

  std::unique_ptr<CLayoutCtrl> control;
  // QPointer turns null when its widget is destroyed, which lets the tests observe the control
  // deleting a pane it owns.
  QPointer<QWidget> first;
  QPointer<QWidget> second;
};

TEST_F(LayoutCtrlTest, PlacesThePanesAndTheBarBySide) {
  // sidePosition counts for sides 1 and 2, while sides 0 and 3 use the default stack position. In
  // the first case the second pane takes the bottom 100 of 400 and the bar the 6 pixels above it,
  // 294 to 300. In the sixth the first pane claims 500 of 800, leaving the second 294 although its
  // own minimum is 350.
  struct Case {
    int side;
    int sidePosition;
    bool ofFirst;
    int firstMinimum;
    int secondMinimum;
    QRect firstPane, bar, secondPane;
  } cases[] = {
      // side 3, height 400, stack position 100
      {3, 300, false, 0, 0, Span(0, 294, false, 800), Span(294, 300, false, 800), Span(300, 400, false, 800)},
      // side 0: the second pane above, measured from the top
      {0, 300, false, 0, 0, Span(106, 400, false, 800), Span(100, 106, false, 800), Span(0, 100, false, 800)},
      // side 1, width 800, side position 300
      {1, 300, false, 0, 0, Span(306, 800, true, 400), Span(300, 306, true, 400), Span(0, 300, true, 400)},
      // side 2, a side position past the width: the bar at the left edge
      {2, 900, false, 0, 0, Span(0, 0, true, 400), Span(0, 6, true, 400), Span(6, 800, true, 400)},
      // side 2, the position is the first pane's width
      {2, 300, true, 0, 0, Span(0, 300, true, 400), Span(300, 306, true, 400), Span(306, 800, true, 400)},
      // the far minimum wins over the near one
      {1, 10, false, 500, 350, Span(300, 800, true, 400), Span(294, 300, true, 400), Span(0, 294, true, 400)},
      // the near minimum alone
      {1, 10, false, 0, 50, Span(56, 800, true, 400), Span(50, 56, true, 400), Span(0, 50, true, 400)},
  };
  for (const auto& c : cases) {
    SetUp();
    control->sidePosition = c.sidePosition;
    control->positionOfFirst = c.ofFirst;
    Build(c.side, 800, 400);
    control->firstMinimum = c.firstMinimum;
    control->secondMinimum = c.secondMinimum;
    control->RecalcLayout();
    EXPECT_EQ(qvl::ui::ToQRect(control->GetSplitterRect()), c.bar) << c.side;
    EXPECT_EQ(first->geometry(), c.firstPane) << c.side;
    EXPECT_EQ(second->geometry(), c.secondPane) << c.side;
  }
}

TEST_F(LayoutCtrlTest, OnlyTheFirstPaneFillsTheControlAndNoBarIsPainted) {
  // Colours are COLORREF values with red in the low byte, so 0x0000FF is the red face and 0x00FF00
  // the green border on the bar's outer pixel rows, 64 and 69.
  control->faceColor = 0x0000FF;
  control->borderColor = 0x00FF00;
  control->stackPosition = 30;
  Build(3, 200, 100);  // bar 64..70
  QImage shot = control->grab().toImage();
  EXPECT_EQ(shot.pixelColor(100, 66), QColor(255, 0, 0));
  EXPECT_EQ(shot.pixelColor(100, 64), QColor(0, 255, 0));
  EXPECT_EQ(shot.pixelColor(100, 69), QColor(0, 255, 0));

  control->ShowSecondPane(false);
  control->RecalcLayout();
  EXPECT_EQ(first->geometry(), QRect(0, 0, 200, 100));
  shot = control->grab().toImage();
  EXPECT_NE(shot.pixelColor(100, 66), QColor(255, 0, 0));
}

TEST_F(LayoutCtrlTest, DragIsLimitedAndTheNewPositionIsKept) {
  Build(3, 300, 400);  // bar 294..300
  Mouse(QEvent::MouseButtonPress, QPoint(50, 296), Qt::LeftButton);
  ASSERT_TRUE(control->IsDragging());
  EXPECT_EQ(control->cursor().shape(), Qt::SplitVCursor);
  // The pointer becomes the bar's centre, wherever the bar was grabbed: 200 puts the bar at 197 to
  // 203.
  Mouse(QEvent::MouseMove, QPoint(50, 200), Qt::LeftButton);
  EXPECT_EQ(control->stackPosition, 197);  // measured from the bottom: 400 - 200 - 3
  EXPECT_EQ(first->geometry(), QRect(0, 0, 300, 197));  // no ghost: the panes follow
  Mouse(QEvent::MouseMove, QPoint(50, 1000), Qt::LeftButton);
  EXPECT_EQ(control->stackPosition, 0);  // centre stops at 400 - 3
  Mouse(QEvent::MouseMove, QPoint(50, -50), Qt::LeftButton);
  EXPECT_EQ(control->stackPosition, 394);  // centre stops at the near limit 3
  Mouse(QEvent::MouseButtonRelease, QPoint(50, -50), Qt::NoButton);
  EXPECT_FALSE(control->IsDragging());
  EXPECT_EQ(qvl::ui::ToQRect(control->GetSplitterRect()), QRect(0, 0, 300, 6));
}

TEST_F(LayoutCtrlTest, NearMinimumHoldsTheBarWhileDragging) {
  Build(1, 800, 400);
  // No RecalcLayout follows, so the drag itself has to read the minimum. Unlimited, a centre at 20
  // would give a position of 17.
  control->secondMinimum = 100;  // side 1: the second pane is the near one
  Mouse(QEvent::MouseButtonPress, QPoint(302, 10), Qt::LeftButton);
  Mouse(QEvent::MouseMove, QPoint(20, 10), Qt::LeftButton);
  EXPECT_EQ(control->sidePosition, 100);
  Mouse(QEvent::MouseButtonRelease, QPoint(20, 10), Qt::NoButton);
  EXPECT_EQ(second->geometry(), QRect(0, 0, 100, 400));
}

TEST_F(LayoutCtrlTest, GhostDragMovesOnlyTheGhostUntilTheRelease) {
  control->ghostDrag = true;
  Build(2, 800, 400);  // side 2: bar 494..500
  const QRect before = first->geometry();
  Mouse(QEvent::MouseButtonPress, QPoint(496, 10), Qt::LeftButton);
  ASSERT_TRUE(control->GhostBar());
  // The ghost is centred on the pointer, 203 - 3 = 200. The stored position already changes during
  // the move, while the panes wait for the release.
  Mouse(QEvent::MouseMove, QPoint(203, 10), Qt::LeftButton);
  EXPECT_EQ(control->GhostBar()->geometry(), QRect(200, 0, 6, 400));
  EXPECT_EQ(first->geometry(), before);
  EXPECT_EQ(control->sidePosition, 800 - 203 - 3);
  Mouse(QEvent::MouseButtonRelease, QPoint(203, 10), Qt::NoButton);
  EXPECT_EQ(control->GhostBar(), nullptr);
  EXPECT_EQ(first->geometry(), QRect(0, 0, 200, 400));
  EXPECT_EQ(second->geometry(), QRect(206, 0, 594, 400));
}

TEST_F(LayoutCtrlTest, PressOffTheBarDoesNotDrag) {
  Build(3, 300, 400);
  Mouse(QEvent::MouseButtonPress, QPoint(50, 100), Qt::LeftButton);
  EXPECT_FALSE(control->IsDragging());
  control->ShowSecondPane(false);
  // Without the hidden pane this point would lie on the bar, 294 to 300.
  Mouse(QEvent::MouseButtonPress, QPoint(50, 296), Qt::LeftButton);
  EXPECT_FALSE(control->IsDragging());
  EXPECT_FALSE(control->IsSecondPaneShown());
}

TEST_F(LayoutCtrlTest, ReplacingAPaneDestroysThePreviousOneAndExtraSizeFollowsTheSide) {
  Build(1, 800, 400);
  // The -1 values show which argument is written: side 1 reports 300 for the pane plus 6 for the
  // bar as width and leaves height alone.
  int width = -1;
  int height = -1;
  EXPECT_TRUE(control->GetExtraSize(width, height));
  EXPECT_EQ(width, 306);
  EXPECT_EQ(height, -1);

  QPointer<QWidget> replaced = second;
  auto* next = new QWidget;
  EXPECT_FALSE(control->SetSecondPane(nullptr));
  EXPECT_EQ(control->SecondPane(), second.data());
  EXPECT_TRUE(control->SetSecondPane(next));
  EXPECT_FALSE(replaced->isVisible());
  // The replaced pane is hidden at once but deleted through a deferred event, which has to be
  // delivered by hand because no event loop runs here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(replaced.isNull());
  EXPECT_EQ(control->SecondPane(), next);

  control->DestroySecondPane();
  EXPECT_FALSE(control->GetExtraSize(width, height));
  control->RecalcLayout();
  EXPECT_EQ(first->geometry(), QRect(0, 0, 800, 400));

  control.reset();  // the control takes its panes with it, without an event loop
  EXPECT_TRUE(first.isNull());
}

}  // namespace
