// The player's framed main window under openbox moved by a drag on the video, as a user moves it:
// a click, however quick and however late the player reads it, leaves the window where it is and
// the pointer free; a press, drag and release moves it by the drag, and no further.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/process/Spawn.h"
#include "testing/desktop/ManagedDesktop.h"
#include "testing/desktop/Xdotool.h"
#include "testing/main/TempDir.h"
#include "testing/main/WaitFor.h"
#include "testing/media/FlvFixture.h"
#include "testing/main/ProgramCopy.h"

namespace framed_window_move_test {

namespace fs = std::filesystem;
using qvl::testing::WaitFor;

constexpr int kLeft = 200, kTop = 150, kWidth = 320, kHeight = 240;

class FramedWindowMove : public ::testing::Test {
protected:
  void SetUp() override {
    if (const std::string why = qvl::testing::ManagedDesktop::Missing(); !why.empty()) GTEST_SKIP() << why;
    desktop_.emplace(1280, 800, dir_.path());
    if (desktop_->Display().empty()) GTEST_SKIP() << "no Xvfb to start";
    folder_ = dir_.path() / "移動" / "プレーヤー";
    fs::create_directories(folder_);
    exe_ = folder_ / "QVLPlayer";
    qvl::testing::CopyProgram(QVLPLAYER_EXE, exe_);
    fs::create_directories(dir_.path() / "動画");
    clip_ = dir_.path() / "動画" / "窓の移動.flv";
    const fs::path made = qvl::testing::MakeFlv({.seconds = 120, .size = "320x240"});
    ASSERT_FALSE(made.empty());
    fs::copy_file(made, clip_);
    std::ofstream(folder_ / "QVLPlayer.xml")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root initial=\"false\"><placement left=\"" << kLeft
        << "\" top=\"" << kTop << "\" right=\"" << kLeft + kWidth << "\" bottom=\"" << kTop + kHeight
        << "\"/><window><ratio play=\"false\"/></window></root>\n";
  }
  void TearDown() override {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGCONT);
    ::kill(pid_, SIGKILL);
    qvl::process::WaitForExit(pid_);
  }

  std::string Xdo(const std::string& arguments) const { return desktop_->User().Run(arguments); }
  std::string Pointer(int x, int y) const { return std::to_string(x) + " " + std::to_string(y); }
  qvl::testing::Xdotool::Rect At() const { return desktop_->User().Geometry(main_); }
  int Shown() const { return static_cast<int>(desktop_->User().Windows(pid_).size()); }
  // The player has read everything the pointer did before a right click when that click opens
  // its menu (a window held by a move of the manager's gets no menu); the menu is closed again.
  bool ContextMenuOpens(int x, int y) {
    const int before = Shown();
    Xdo("mousemove " + Pointer(x, y) + " click 3");
    const bool opened = WaitFor([&] { return Shown() > before; });
    Xdo("key Escape");
    return opened && WaitFor([&] { return Shown() == before; });
  }

  qvl::testing::TempDir dir_;
  std::optional<qvl::testing::ManagedDesktop> desktop_;  // ends before the folder it reads
  fs::path folder_, exe_, clip_;
  std::string main_;
  pid_t pid_ = -1;
};

TEST_F(FramedWindowMove, AClickLeavesTheWindowAndADragMovesItByTheDrag) {
  ASSERT_EQ(desktop_->Failure(), "");
  auto started = qvl::process::Spawn({"env", {"DISPLAY=" + desktop_->Display(), exe_.string(), clip_.string()}});
  ASSERT_TRUE(started);
  pid_ = started.pid;
  // The main window: the tallest of the player's shown windows of the saved width (the video's
  // own window inside it is as wide).
  ASSERT_TRUE(WaitFor([&] {
    int tallest = 0;
    for (const auto& [id, title] : desktop_->User().Windows(pid_)) {
      const auto r = desktop_->User().Geometry(id);
      if (r.width == kWidth && r.height >= kHeight && r.height > tallest) {
        main_ = id;
        tallest = r.height;
      }
    }
    return !main_.empty();
  }, qvl::testing::kProgramStartDeadline)) << "no main window";
  const auto start = At();
  const int x = start.x + kWidth / 2, y = start.y + kHeight / 2;

  const struct {
    const char* name;
    std::string pointer;  // xdotool's commands, from the pointer over the video
    bool playerStopped;   // the player reads it all only afterwards, as a busy one does
  } clicks[] = {
      {"an instant click", "mousedown 1 mouseup 1", false},
      {"a click that wobbles less than a drag", "mousedown 1 mousemove_relative 2 1 mouseup 1", false},
      {"a click read late", "mousedown 1 mouseup 1", true},
      {"a quick drag read late", "mousedown 1 mousemove_relative 30 20 mouseup 1", true},
  };
  // Every kind of click, the pointer over the video at (x, y) of a window at (left, top).
  auto clicksLeaveIt = [&](int x, int y, int left, int top, const char* when) {
    for (const auto& c : clicks) {
      Xdo("mousemove " + Pointer(x, y));
      if (c.playerStopped) ::kill(pid_, SIGSTOP);
      Xdo(c.pointer);
      if (c.playerStopped) ::kill(pid_, SIGCONT);
      // Then the pointer goes elsewhere over the window, with no button held.
      Xdo("mousemove " + Pointer(x + 60, y + 40));
      EXPECT_TRUE(ContextMenuOpens(x - 60, y - 40)) << when << ", " << c.name << ": the window does not take the right click";
      const auto now = At();
      EXPECT_EQ(now.x, left) << when << ", " << c.name;
      EXPECT_EQ(now.y, top) << when << ", " << c.name;
    }
  };
  clicksLeaveIt(x, y, start.x, start.y, "at the start");

  // A drag: past the drag distance the window follows the pointer, from where the drag began; it
  // ends where the drag does.
  const int dx = 150, dy = 100;
  Xdo("mousemove " + Pointer(x, y) + " mousedown 1 mousemove " + Pointer(x + 20, y + 10));
  Xdo("mousemove " + Pointer(x + dx, y + dy));
  // A user's pointer never stands quite still: a move that was not yet the manager's as the
  // pointer got there is taken up by the next wobble.
  bool wobble = false;
  const bool followed = WaitFor([&] {
    if (At().x == start.x + dx && At().y == start.y + dy) return true;
    Xdo("mousemove " + Pointer(x + dx - (wobble ? 1 : 0), y + dy));
    wobble = !wobble;
    return false;
  });
  Xdo("mouseup 1");
  EXPECT_TRUE(followed) << "the window is at " << At().x - start.x << "," << At().y - start.y << " of the drag";
  // Released, the window stays where the drag left it whatever the pointer does next, and a
  // click is a click again.
  Xdo("mousemove " + Pointer(x + dx + 80, y + dy + 60));
  EXPECT_TRUE(ContextMenuOpens(x + dx - 60, y + dy - 40)) << "the window does not take the right click after the drag";
  const auto moved = At();
  EXPECT_EQ(moved.x - start.x, dx);
  EXPECT_EQ(moved.y - start.y, dy);
  clicksLeaveIt(x + dx, y + dy, moved.x, moved.y, "after the drag");
}

}  // namespace framed_window_move_test
