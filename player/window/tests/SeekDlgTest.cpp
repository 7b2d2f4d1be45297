/*
 * Tests the seek bar: the mapping from a point to a position, the painted texts and mark, and the
 * mouse paths for seeking, hovering and middle clicks. SeekFixture wires a CSeekDlg to a
 * FakePlayer through PlayerAccess. A test changes the settings, the player or the bar's fields,
 * then paints into an image or sends a mouse event and checks pixels, recorded seeks or the hint
 * text. The last test draws the sample view instead.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "player/window/SeekDlg.h"
#include "player/window/SeekSampleView.h"
#include "platform/ui/tests/QtTestApp.h"

namespace seek_dlg_test {

// Positions and durations count units of 100 ns, so a second is 10,000,000 of them.
constexpr std::int64_t kSecond = 10'000'000;

// An engine that answers with fixed figures, or not at all while busy.
struct FakePlayer {
  bool busy = false;
  std::int64_t duration = 3600 * kSecond;
  std::int64_t position = 65 * kSecond;
  std::vector<std::int64_t> seeks;

  // The callbacks capture this, so the player must stay in place and outlive the bar. They read
  // the fields when called, which lets a test change the figures after the bar is built.
  PlayerAccess Access() {
    PlayerAccess access;
    access.duration = [this](std::int64_t& out) {
      if (busy) return false;
      out = duration;
      return true;
    };
    access.position = [this](std::int64_t& out) {
      if (busy) return false;
      out = position;
      return true;
    };
    access.seek = [this](std::int64_t at) { seeks.push_back(at); };
    return access;
  }
};

struct SeekFixture : ::testing::Test {
  SeekFixture() {
    look.text = {0x0000FF, 0x00FF00};
    // Greys read the same in either byte order, so pixels compare directly: 0x202020 shows as
    // played, 0x404040 as not yet played.
    look.color = {0x202020, 0x202020, 0x404040, 0x404040, 0x202020, 0x202020, 0x202020, 0x404040, 0x202020, 0x404040};
    bar.SetConfig(look, sl::HintConfig());
    bar.resize(400, 20);
  }
  QImage Render() {
    QImage image(bar.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    bar.Paint(painter);
    return image;
  }
  static bool Has(const QImage& image, int from, int to, QRgb colour) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = from; x < to; ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
    return false;
  }
  // Sends the event straight to the bar, so its effect can be checked on return. A release carries
  // no held buttons, as Qt reports it.
  void Mouse(QEvent::Type type, int x, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent event(type, QPointF(x, 10), bar.mapToGlobal(QPointF(x, 10)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QCoreApplication::sendEvent(&bar, &event);
  }

  // Members are built in order of declaration: the application comes before the bar, and settings
  // and player exist when the bar receives them and are destroyed after it.
  bool app = (QtTestApp(), true);  // before any widget
  sl::PlayerConfig settings;
  FakePlayer player;
  sl::SeekConfig look;
  CSeekDlg bar{settings, player.Access()};
};

TEST_F(SeekFixture, PositionAtPointMapsTheWidth) {
  const QRect r(0, 0, 402, 20);  // w = 400
  const std::int64_t d = player.duration;
  struct Case {
    int x;
    // Two pixels of the width don't count, so x = 100 is 100/400 of the duration; points beyond
    // either end clamp to 0 or d.
    std::int64_t expected;
  } cases[] = {{-5, 0}, {0, 0}, {100, d / 4}, {400, d}, {401, d}};
  for (const auto& c : cases) EXPECT_EQ(bar.PositionAtPoint(r, {c.x, 5}), c.expected) << c.x;
  // A width of 2 leaves w = 0, which must give 0 and not a division by it.
  EXPECT_EQ(bar.PositionAtPoint(QRect(0, 0, 2, 20), {1, 1}), 0);  // too narrow
  player.busy = true;
  EXPECT_EQ(bar.PositionAtPoint(r, {400, 5}), 0);
}

TEST_F(SeekFixture, TimesShownOnlyWithTheStatusBarHidden) {
  settings.window.show.status = false;
  settings.window.seekFilename = false;
  QImage hidden = Render();
  // the times are right-aligned, in the rest's colour right of the mark
  EXPECT_TRUE(Has(hidden, 300, 400, 0xFF00FF00 /* COLORREF 0x00FF00 */));
  settings.window.show.status = true;
  QImage shown = Render();
  EXPECT_FALSE(Has(shown, 0, 400, 0xFF00FF00));
  EXPECT_FALSE(Has(shown, 0, 400, 0xFFFF0000));
  // A start time brings text back on the right even while the status bar is shown.
  bar.startTime = utl::DateTime(boost::gregorian::date(2019, 2, 3), boost::posix_time::hours(1));
  EXPECT_TRUE(Has(Render(), 200, 400, 0xFF00FF00));
}

TEST_F(SeekFixture, TextColourChangesAtTheMark) {
  settings.window.show.status = true;
  bar.fileName = std::wstring(200, L'W');
  player.position = player.duration / 2;
  const QImage image = Render();
  const int mark = 399 / 2;
  EXPECT_TRUE(Has(image, 0, mark, 0xFFFF0000));       // first text colour (0x0000FF is red)
  // The search starts two pixels past the mark at 199, which leaves some play at the boundary
  // where the colours meet.
  EXPECT_FALSE(Has(image, mark + 2, 400, 0xFFFF0000));
  EXPECT_TRUE(Has(image, mark + 2, 400, 0xFF00FF00));
  EXPECT_FALSE(Has(image, 0, mark, 0xFF00FF00));
}

TEST_F(SeekFixture, LongFileNameStopsBeforeTheTime) {
  settings.window.show.status = false;
  bar.fileName = std::wstring(300, L'W');
  // With the mark at zero the whole text is drawn in the second colour, so one colour finds both
  // the name and the time.
  player.position = 0;
  const QImage withName = Render();
  bar.fileName.clear();
  const QImage timeOnly = Render();
  // Find where the time text starts; the name must leave a gap before it.
  int timeStart = 400;
  for (int x = 0; x < 400; ++x)
    if (Has(timeOnly, x, x + 1, 0xFF00FF00)) {
      timeStart = x;
      break;
    }
  ASSERT_LT(timeStart, 400);
  EXPECT_TRUE(Has(withName, 4, 100, 0xFF00FF00));  // the name is drawn
  for (int y = 0; y < 20; ++y)
    for (int x = timeStart; x < 400; ++x) ASSERT_EQ(withName.pixel(x, y), timeOnly.pixel(x, y)) << x << "," << y;
}

TEST_F(SeekFixture, BusyEngineLeavesTheMarkAtZero) {
  player.busy = true;
  const QImage image = Render();
  EXPECT_EQ(image.pixel(1, 10) & 0xFFFFFF, 0x404040u);  // nothing played
  EXPECT_EQ(image.pixel(200, 10) & 0xFFFFFF, 0x404040u);
}

TEST_F(SeekFixture, DragClampsAndReleaseSeeks) {
  Mouse(QEvent::MouseButtonPress, 100);
  EXPECT_TRUE(bar.Dragging());
  EXPECT_TRUE(player.seeks.empty());
  Mouse(QEvent::MouseMove, 900);  // far right of the bar
  const QImage image = Render();
  // The player's own 65 of 3600 seconds would put the mark near x = 7, so a played pixel at 397
  // proves that the dragged position is painted.
  EXPECT_EQ(image.pixel(397, 10) & 0xFFFFFF, 0x202020u);  // played up to the clamped mark
  Mouse(QEvent::MouseButtonRelease, 900);
  EXPECT_FALSE(bar.Dragging());
  ASSERT_EQ(player.seeks.size(), 1u);
  EXPECT_EQ(player.seeks[0], player.duration);
  // The bar is 400 wide, so w = 398 and x = 199 is exactly half. A press and release without a
  // move seeks too.
  Mouse(QEvent::MouseButtonPress, 199);
  Mouse(QEvent::MouseButtonRelease, 199);
  ASSERT_EQ(player.seeks.size(), 2u);
  EXPECT_EQ(player.seeks[1], player.duration / 2);
}

TEST_F(SeekFixture, HoverShowsTheHintText) {
  // No press came before, so the move counts as hovering. Half of 3600 seconds gives 00:30:00.
  Mouse(QEvent::MouseMove, 199);
  EXPECT_EQ(bar.Hint().Text(), L"00:30:00");
  EXPECT_GT(bar.Hint().BoxWidth(), 0);
  // With a start time the hint gains a first line with the clock time, 01:00 plus the 30 minutes
  // under the pointer.
  bar.startTime = utl::DateTime(boost::gregorian::date(2019, 2, 3), boost::posix_time::hours(1));
  settings.display.datetime.date = 0;
  settings.display.datetime.time = 0;
  Mouse(QEvent::MouseMove, 199);
  EXPECT_EQ(bar.Hint().Text(), L"19/02/03 01:30:00\r\n00:30:00");
}

TEST_F(SeekFixture, MiddleClickTransfersOrRunsTheAction) {
  std::vector<int> actions;
  int transfers = 0;
  bar.onMouseAction = [&](int action) { actions.push_back(action); };
  bar.onMiddleTransfer = [&](const QPoint&) { ++transfers; };
  // The transfer switch decides which callback a middle press reaches: off runs action 4, on calls
  // the transfer. No release is needed.
  settings.operation.seek.mclick = 4;
  Mouse(QEvent::MouseButtonPress, 10, Qt::MiddleButton);
  settings.operation.seek.transfer = true;
  Mouse(QEvent::MouseButtonPress, 10, Qt::MiddleButton);
  EXPECT_EQ(actions, std::vector<int>{4});
  EXPECT_EQ(transfers, 1);
}

TEST(SeekSampleView, DrawsBarAndBothTexts) {
  QtTestApp();
  CSeekSampleView view;
  sl::SeekConfig look;
  look.text = {0x0000FF, 0x00FF00};
  view.SetLook(look);
  view.sampleTime = utl::DateTime(boost::gregorian::date(2019, 2, 3), boost::posix_time::hours(13));
  view.resize(500, 40);
  EXPECT_GT(view.BarHeight(), 2 * look.marginY);
  const QImage image = view.Render();
  // Has is static, so this plain test can use it without building the fixture.
  EXPECT_TRUE(SeekFixture::Has(image, 0, 250, 0xFFFF0000));
  EXPECT_TRUE(SeekFixture::Has(image, 250, 490, 0xFF00FF00));
}

}  // namespace
