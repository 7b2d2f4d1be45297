// The mouse over the real main window playing a real file: wheel turns sent to the video frame
// and to the seek and status bars (direction, the Shift and Ctrl steps, the bars' "transfer"), the wheel turned
// with the right button held and its release, and the double-click actions.
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "player/window/FrameDlg.h"
#include "player/window/SeekDlg.h"
#include "player/window/StatusDlg.h"
#include "player/window/SubpaneDlg.h"
#include "player/window/board_tests/PlayerWindowRig.h"

namespace main_dlg_mouse_test {

using namespace player_window_rig;
constexpr std::int64_t kMs = 10000;  // 100 ns units
constexpr int kNotch = 120;          // one wheel notch up; minus is down

class MainDlgMouse : public PlayerWindowRig {
protected:
  // A wheel turn over the middle of the widget, as the window system sends it.
  static void Wheel(QWidget* target, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    Qt::MouseButtons buttons = Qt::NoButton) {
    const QPoint at(target->width() / 2, target->height() / 2);
    QWheelEvent e(QPointF(at), QPointF(target->mapToGlobal(at)), QPoint(), QPoint(0, delta), buttons, modifiers,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
  }
  static void Mouse(QWidget* target, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
  }
  static void DoubleClick(QWidget* target) {
    const QPoint at(target->width() / 2, target->height() / 2);
    Mouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Mouse(target, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    Mouse(target, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    Mouse(target, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  }
  bool Position(std::int64_t& p) { return Player().getPosition(p); }
  // Puts the paused picture at `at`, a refused seek asked again.
  bool SeekTo(std::int64_t at) {
    return UntilTaken([&] { return Player().seek(at); }, [&] {
      std::int64_t p = -1;
      return Position(p) && std::llabs(p - at) < 100 * kMs;
    }, 50);
  }
  QWidget* Area(const char* name) {
    const std::string n = name;
    if (n == "video") return dialog_->Frame();
    if (n == "seek bar") return &dialog_->Subpane()->SeekBar();
    return dialog_->StatusBar();
  }
};

// What one notch does, by area, direction, modifier and setting, with the file paused at 10 s of
// its 20 and the volume at 50.
TEST_F(MainDlgMouse, WheelTurnsFollowTheirAreasDirectionStepsAndTransfer) {
  ASSERT_TRUE(Play(clip_));
  std::int64_t duration = 0;
  ASSERT_TRUE(ServeEventsUntil([&] { return Player().getDuration(duration) && duration > 0; }));
  ASSERT_TRUE(UntilTakenOnce([&] { dialog_->SendCommand(32812); }, [&] { return Paused(); }));  // "一時停止"
  using Operation = sl::OperationConfig;
  const struct {
    const char* area;
    int delta;
    Qt::KeyboardModifiers modifiers;
    std::function<void(Operation&)> set;  // from the defaults
    int seekMs;                           // the picture moved by this (0: not at all)
    int volume;                           // the volume moved by this
  } cases[] = {
      // The video area of a local file seeks: up back, down forward, Shift the small step,
      // Ctrl the large one.
      {"video", kNotch, {}, {}, -5000, 0},
      {"video", -kNotch, {}, {}, 5000, 0},
      {"video", -kNotch, Qt::ShiftModifier, {}, 1000, 0},
      {"video", kNotch, Qt::ControlModifier, {}, -10000, 0},  // 20 s back stops at the start
      {"video", -kNotch, Qt::ShiftModifier | Qt::ControlModifier, {}, 1000, 0},  // Shift wins
      {"video", kNotch, {}, [](Operation& o) { o.offline.invert = true; }, 5000, 0},
      // Volume: up louder.
      {"video", kNotch, {}, [](Operation& o) { o.offline.wheel = 0; }, 0, 5},
      {"video", -kNotch, Qt::ShiftModifier, [](Operation& o) { o.offline.wheel = 0; }, 0, -1},
      {"video", kNotch, Qt::ControlModifier, [](Operation& o) { o.offline.wheel = 0; }, 0, 10},
      {"video", kNotch, {}, [](Operation& o) { o.offline.wheel = -1; }, 0, 0},  // "なし"
      // The bars' own settings, or with "transfer" the video area's.
      {"seek bar", -kNotch, {}, {}, 5000, 0},
      {"seek bar", kNotch, {}, [](Operation& o) { o.seek.wheel = 0; }, 0, 5},
      {"seek bar", kNotch, {}, [](Operation& o) { o.seek = {true, false, 0, 2}; }, -5000, 0},
      {"status bar", kNotch, {}, {}, 0, 5},
      {"status bar", kNotch, {}, [](Operation& o) { o.status.invert = true; }, 0, -5},
      {"status bar", kNotch, {}, [](Operation& o) { o.status.transfer = true; }, -5000, 0},
      {"status bar", -kNotch, Qt::ShiftModifier, [](Operation& o) { o.status.transfer = true; }, 1000, 0},
  };
  for (const auto& c : cases) {
    const std::string name = std::string(c.area) + (c.delta > 0 ? " up" : " down") +
                             (c.modifiers & Qt::ShiftModifier ? " Shift" : "") +
                             (c.modifiers & Qt::ControlModifier ? " Ctrl" : "");
    Live().operation = Operation();
    if (c.set) c.set(Live().operation);
    Live().audio.volume = 50;
    QWidget* target = Area(c.area);
    ASSERT_TRUE(target && target->isVisible()) << name;
    const std::int64_t from = 10000 * kMs;
    ASSERT_TRUE(SeekTo(from)) << name;
    if (c.seekMs == 0) {
      Wheel(target, c.delta, c.modifiers);
      std::int64_t p = -1;
      EXPECT_TRUE(Answered([&] { return Position(p); })) << name;
      EXPECT_LT(std::llabs(p - from), 100 * kMs) << name << ": the picture moved to " << p / kMs << " ms";
    } else {
      const std::int64_t expected = std::clamp<std::int64_t>(from + c.seekMs * kMs, 0, duration);
      std::int64_t p = from;
      // A turn the busy engine refused leaves the picture where it was: only then is it turned
      // again.
      for (int turn = 0; turn < 5 && std::llabs(p - from) < 100 * kMs; ++turn) {
        Wheel(target, c.delta, c.modifiers);
        ServeEventsUntil([&] { return Position(p) && std::llabs(p - from) >= 100 * kMs; });
      }
      EXPECT_LT(std::llabs(p - expected), 100 * kMs) << name << ": at " << p / kMs << " ms, expected " << expected / kMs;
    }
    EXPECT_EQ(Live().audio.volume, 50 + c.volume) << name;
  }
}

// With the right button held over the video the wheel sizes the window (the right-button
// wheel of the area, up larger); the release after it neither opens the menu nor runs a
// gesture, where a plain right click opens the menu.
TEST_F(MainDlgMouse, TheRightButtonWheelSizesTheWindowAndItsReleaseOpensNoMenu) {
  ASSERT_TRUE(Play(clip_));
  int menus = 0;
  dialog_->trackMenu = [&](QMenu&) {
    ++menus;
    return 0;
  };
  QWidget* frame = dialog_->Frame();
  const struct {
    const char* name;
    int delta;
    bool rightInvert;
    bool moved;  // down after the turn, far enough for a gesture
    int grows;   // +1 larger, -1 smaller
  } cases[] = {{"up, moved", kNotch, false, true, 1},
               {"down, not moved", -kNotch, false, false, -1},
               {"up inverted, moved", kNotch, true, true, -1}};
  for (const auto& c : cases) {
    Live().operation = sl::OperationConfig();
    Live().operation.offline.rightInvert = c.rightInvert;
    // "↓" pauses: a gesture the release would run.
    auto& shortcuts = Live().operation.shortcuts.shortcuts;
    const auto pause = std::find_if(shortcuts.begin(), shortcuts.end(), [](const auto& s) { return s.id == 32812; });
    ASSERT_NE(pause, shortcuts.end());
    pause->gesture = {4};
    const QSize before = frame->size();
    const QPoint at(frame->width() / 2, frame->height() / 2);
    const QPoint end = at + QPoint(0, c.moved ? 40 : 0);
    Mouse(frame, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    Wheel(frame, c.delta, Qt::NoModifier, Qt::RightButton);
    if (c.moved) {
      for (int step = 1; step <= 4; ++step)
        Mouse(frame, QEvent::MouseMove, at + QPoint(0, 10 * step), Qt::NoButton, Qt::RightButton);
    }
    EXPECT_TRUE(dialog_->StatusBar()->gesture.empty()) << c.name;
    Mouse(frame, QEvent::MouseButtonRelease, end, Qt::RightButton, Qt::NoButton);
    const QSize after = frame->size();
    if (c.grows > 0) {
      EXPECT_GT(after.width(), before.width()) << c.name;
    } else {
      EXPECT_LT(after.width(), before.width()) << c.name;
    }
    EXPECT_EQ(menus, 0) << c.name;
    // Refused while the engine is busy, the question is asked again; paused, never true.
    EXPECT_TRUE(ServeEventsUntil([&] { return Player().isPlaying(); })) << c.name << ": the release ran a gesture";
    EXPECT_EQ(Live().audio.volume, sl::PlayerConfig().audio.volume) << c.name;
  }
  // A plain right click does open the menu.
  const QPoint at(frame->width() / 2, frame->height() / 2);
  Mouse(frame, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
  Mouse(frame, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(menus, 1);
}

// The double-click actions over the video: full screen, maximise, 100 % and none; the first
// two undone by a second double click.
TEST_F(MainDlgMouse, DoubleClicksRunTheirAreasAction) {
  ASSERT_TRUE(Play(clip_));
  QWidget* frame = dialog_->Frame();
  const struct {
    const char* name;
    int action;
    std::function<bool()> done;
    bool toggles;
  } cases[] = {
      {"full screen", 0, [&] { return global_.fullScreen; }, true},
      {"maximise", 1, [&] { return global_.ownMaximized || dialog_->isMaximized(); }, true},
      {"100%", 2, [&] { return frame->size() == QSize(320, 240); }, false},
      {"unknown acts as full screen", 7, [&] { return global_.fullScreen; }, true},
  };
  for (const auto& c : cases) {
    Live().operation = sl::OperationConfig();
    Live().operation.offline.ldblclick = c.action;
    dialog_->SetWindowRect({60, 60, 460, 400});
    ASSERT_TRUE(ServeEventsUntil([&] { return frame->size() != QSize(320, 240); })) << c.name;
    const QRect normal = dialog_->geometry();
    DoubleClick(frame);
    EXPECT_TRUE(ServeEventsUntil(c.done)) << c.name;
    if (c.toggles) {
      DoubleClick(frame);
      EXPECT_TRUE(ServeEventsUntil([&] { return !c.done() && dialog_->geometry() == normal; }))
          << c.name << ": not back";
    }
  }
  // "なし".
  Live().operation.offline.ldblclick = -1;
  const QRect normal = dialog_->geometry();
  DoubleClick(frame);
  EXPECT_FALSE(global_.fullScreen);
  EXPECT_FALSE(global_.ownMaximized);
  EXPECT_EQ(dialog_->geometry(), normal);
}

}  // namespace main_dlg_mouse_test
