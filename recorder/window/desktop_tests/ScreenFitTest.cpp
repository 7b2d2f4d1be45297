// Quorvel as a user with a small screen or a common one meets it under openbox: started from a
// Japanese-named folder with its window saved three quarters off the screen, the window comes
// back onto the screen, and 全般の設定 and 表示の設定 open within the screen with their OK in
// reach of the pointer, which ends each with OK.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/process/Spawn.h"
#include "recorder/settings/RecorderSettings.h"
#include "recorder/window/tests/QuorvelInJapaneseFolder.h"
#include "recorder/window/tests/TempEnvironment.h"
#include "testing/desktop/DialogButtons.h"
#include "testing/desktop/FocusRound.h"
#include "testing/desktop/ManagedDesktop.h"
#include "testing/desktop/ScreenEdges.h"
#include "testing/desktop/XcbWindows.h"
#include "testing/desktop/Xdotool.h"
#include "testing/main/TempDir.h"
#include "testing/main/WaitFor.h"

namespace {

namespace fs = std::filesystem;
using qvl::testing::WaitFor;
using qvl::testing::CountStops;
using qvl::testing::Describe;
using qvl::testing::FocusRound;
using qvl::testing::GoRoundTheDialog;

std::string Text(const qvl::RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// The program started, ended with the test whatever becomes of it.
struct Started {
  explicit Started(const fs::path& program) : child(qvl::process::Spawn({program.string(), {}, {}})) {}
  ~Started() {
    if (child.pid <= 0) return;
    ::kill(child.pid, SIGKILL);
    qvl::process::WaitForExit(child.pid);
  }
  // Ended as a user's session ends it: its exit code.
  std::optional<int> End() {
    ::kill(child.pid, SIGTERM);
    const auto code = qvl::process::WaitForExit(child.pid);
    child.pid = -1;
    return code;
  }
  qvl::process::SpawnResult child;
};

// Quorvel in its Japanese-named folder under dir, the menu bar shown, its window saved at that
// place. The program's folder.
fs::path ProgramSavedAt(const fs::path& dir, const qvl::RECT& placement) {
  const fs::path program = QuorvelInJapaneseFolder(dir, [&](qvl::settings::RecorderSettings& store) {
    store.menuShowMenu = 1;
    store.windowPlacement.rcNormalPosition = placement;
  });
  EXPECT_FALSE(program.empty());
  return program;
}

// The place the program saved for its window.
qvl::RECT SavedPlace(const fs::path& program) {
  qvl::settings::SettingsEnvironment environment;
  environment.folder = program;
  qvl::settings::RecorderSettings store(environment);
  store.LoadSettings();
  return store.windowPlacement.rcNormalPosition;
}

struct Dialog {
  const char* title;
  const char* keys;  // through the menu bar, as the keyboard opens it
  const char* savedFile;  // written by OK, never by キャンセル
};

// The program's window of that title, or empty.
std::string WindowTitled(const qvl::testing::Xdotool& user, pid_t pid, const std::string& title) {
  for (const auto& [id, name] : user.Windows(pid))
    if (name == title) return id;
  return {};
}

// The dialog opened by its menu keys from the main window: its window once it shows, or empty.
std::string OpenedByItsKeys(const qvl::testing::Xdotool& user, const std::string& main, const Dialog& dialog,
                            const std::function<std::string(const std::string&)>& windowTitled) {
  user.Run("windowactivate --sync " + main);
  user.Run("key --clearmodifiers --delay 100 " + std::string(dialog.keys));
  std::string shown;
  WaitFor([&] { return !(shown = windowTitled(dialog.title)).empty(); });
  return shown;
}

// The two dialogs through the menu keys, each twice: the second showing is laid out again.
const Dialog kEachDialogTwice[] = {{"全般の設定", "alt+o c", "Quorvel.xml"}, {"表示の設定", "alt+v v", "Visual.xml"},
                                   {"全般の設定", "alt+o c", "Quorvel.xml"}, {"表示の設定", "alt+v v", "Visual.xml"}};

TEST(ScreenFit, OnASmallAndACommonScreenTheWindowComesOntoItAndEachDialogEndsWithItsOk) {
  if (const std::string why = qvl::testing::ManagedDesktop::Missing(); !why.empty()) GTEST_SKIP() << why;
  for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1024, 768}}) {
    const std::string screenText = std::to_string(width) + "x" + std::to_string(height);
    SCOPED_TRACE(screenText);
    qvl::testing::TempDir dir;
    const qvl::testing::ManagedDesktop server(width, height, dir.path());
    ASSERT_EQ(server.Failure(), "");
    qvl::testing::XcbWindows& x = server.X();
    const qvl::testing::Xdotool& user = server.User();

    // Closed last on a larger screen, three quarters of it beyond this one's bottom right.
    const fs::path program = ProgramSavedAt(dir.path(), {width - 160, height - 120, width + 480, height + 360});
    const TempEnvironment environment(TempEnvironment::At{QVL_TEST_INSTANCE_PLACES},
                                      {{"DISPLAY", server.Display()}, {"QT_QPA_PLATFORM", "xcb"}});
    Started quorvel(program / "Quorvel");
    const auto& child = quorvel.child;
    ASSERT_TRUE(child) << child.error;
    const qvl::RECT screen{0, 0, width, height};
    const auto within = [&](const std::optional<qvl::RECT>& frame) {
      return frame && frame->left >= 0 && frame->top >= 0 && frame->right <= screen.right && frame->bottom <= screen.bottom;
    };
    const auto windowTitled = [&](const std::string& title) { return WindowTitled(user, child.pid, title); };

    std::string main;
    ASSERT_TRUE(WaitFor([&] { return !(main = windowTitled("Quorvel")).empty(); }, qvl::testing::kProgramStartDeadline))
        << "no window";
    std::optional<qvl::RECT> frame;
    EXPECT_TRUE(WaitFor([&] { return within(frame = x.FrameOf(main)); }))
        << "the main window lies at " << (frame ? Text(*frame) : "nowhere");

    // Each twice: the second showing is laid out again.
    for (const Dialog& dialog : kEachDialogTwice) {
      SCOPED_TRACE(dialog.title);
      const std::string shown = OpenedByItsKeys(user, main, dialog, windowTitled);
      ASSERT_FALSE(shown.empty()) << "it never opened";
      EXPECT_TRUE(WaitFor([&] { return within(frame = x.FrameOf(shown)); }))
          << "it lies at " << (frame ? Text(*frame) : "nowhere") << " on " << screenText;
      const fs::path saved = program / dialog.savedFile;
      fs::remove(saved);
      EXPECT_EQ(qvl::testing::ClickOk(x, user, shown, [&] { return windowTitled(dialog.title).empty() && fs::exists(saved); }), "");
    }
    EXPECT_EQ(quorvel.End(), 0);
  }
}

// A window the user left at an edge of the screen (where the program's own snap puts it) comes
// back there at the next start, to the pixel, and is saved there again, as is one in the middle;
// one whose title bar would lie above the screen, or reaching off its left and bottom, comes on,
// moved as little as that takes.
TEST(ScreenFit, AWindowSavedAtAnEdgeComesBackToThePixelAndOneOffTheScreenComesOn) {
  if (const std::string why = qvl::testing::ManagedDesktop::Missing(); !why.empty()) GTEST_SKIP() << why;
  constexpr int width = 800, height = 600;
  qvl::testing::TempDir dir;
  const qvl::testing::ManagedDesktop server(width, height, dir.path());
  ASSERT_EQ(server.Failure(), "");
  qvl::testing::XcbWindows& x = server.X();
  const qvl::testing::Xdotool& user = server.User();
  const TempEnvironment environment(TempEnvironment::At{QVL_TEST_INSTANCE_PLACES},
                                    {{"DISPLAY", server.Display()}, {"QT_QPA_PLATFORM", "xcb"}});

  // Started with its window saved there: where it shows, framed and drawn (the program has
  // judged its place by then), and where it saves it when the session ends.
  struct Shown {
    qvl::RECT client, frame, saved;
  };
  // comes: where a window out of reach is to come, once the program has judged it with its frame
  // (the frame may reach the program after the first drawing).
  const auto startSavedAt = [&](const qvl::RECT& placement,
                                std::optional<qvl::RECT> comes = std::nullopt) -> std::optional<Shown> {
    const fs::path program = ProgramSavedAt(dir.path(), placement);
    Started quorvel(program / "Quorvel");
    if (!quorvel.child) return std::nullopt;
    std::string main;
    const auto found = [&] {
      for (const auto& [id, name] : user.Windows(quorvel.child.pid))
        if (name == "Quorvel") main = id;
      return !main.empty();
    };
    if (!WaitFor(found, qvl::testing::kProgramStartDeadline)) return std::nullopt;
    Shown shown;
    const auto drawn = [&] {
      const auto frame = x.FrameOf(main);
      if (!frame) return false;
      shown.frame = *frame;
      shown.client = x.ClientOf(main);
      for (const std::uint32_t pixel : x.Pixels(shown.client.left + 1, shown.client.top + 1, 40, 40))
        if (pixel != 0) return true;
      return false;
    };
    if (!WaitFor(drawn)) return std::nullopt;
    if (comes) (void)WaitFor([&] { return Text(x.ClientOf(main)) == Text(*comes); });
    shown.client = x.ClientOf(main);  // where it settled
    shown.frame = *x.FrameOf(main);
    EXPECT_EQ(quorvel.End(), 0);
    shown.saved = SavedPlace(program);
    return shown;
  };
  const auto within = [](const qvl::RECT& frame) {
    return frame.left >= 0 && frame.top >= 0 && frame.right <= width && frame.bottom <= height;
  };

  // In the middle: as saved. Its frame tells the borders openbox draws.
  const qvl::RECT middle{200, 150, 600, 450};
  const auto first = startSavedAt(middle);
  ASSERT_TRUE(first) << "the window never showed framed";
  EXPECT_EQ(Text(first->client), Text(middle));
  EXPECT_EQ(Text(first->saved), Text(middle));
  const qvl::testing::Borders borders = qvl::testing::BordersOf(first->client, first->frame);
  const int left = borders.left, top = borders.top, bottom = borders.bottom;
  ASSERT_GT(top, 0) << "openbox drew no title bar";

  for (const auto& c : qvl::testing::PlacesAtTheEdges(width, height, borders, 400, 300)) {
    SCOPED_TRACE(c.what);
    const auto shown = startSavedAt(c.client);
    ASSERT_TRUE(shown) << "the window never showed framed";
    EXPECT_EQ(Text(shown->client), Text(c.client));
    EXPECT_TRUE(within(shown->frame)) << Text(shown->frame);
    EXPECT_EQ(Text(shown->saved), Text(c.client)) << "saved elsewhere";
  }

  const struct {
    const char* what;
    qvl::RECT saved, comes;
  } offTheScreen[] = {
      {"its title bar above the screen", {100, 0, 500, 300}, {100, top, 500, top + 300}},
      {"off the left and the bottom", {-200, 400, 200, 700},
       {left, height - bottom - 300, left + 400, height - bottom}},
  };
  for (const auto& c : offTheScreen) {
    SCOPED_TRACE(c.what);
    const auto shown = startSavedAt(c.saved, c.comes);
    ASSERT_TRUE(shown) << "the window never showed framed";
    EXPECT_TRUE(within(shown->frame)) << Text(shown->frame);
    EXPECT_EQ(Text(shown->client), Text(c.comes));
    EXPECT_EQ(Text(shown->saved), Text(c.comes));
  }
}


// On a small screen, at 100 % and at 150 %, where the tab row of 全般の設定 and 表示の設定 shows
// its scroll arrows: the dialog opens with the focus on its row of tabs, and Tab goes round every
// stop of the dialog, the fields of the page, the tab row once (the arrows are no stop), OK and
// キャンセル, and back; Shift+Tab goes the same round backwards. Each dialog twice.
TEST(ScreenFit, TabGoesRoundEveryStopOfADialogWhoseTabRowScrollsAndShiftTabBack) {
  if (const std::string why = qvl::testing::ManagedDesktop::Missing(); !why.empty()) GTEST_SKIP() << why;
  for (const char* scale : {"1", "1.5"}) {
    SCOPED_TRACE(std::string("at ") + scale);
    qvl::testing::TempDir dir;
    const qvl::testing::ManagedDesktop server(640, 480, dir.path());
    ASSERT_EQ(server.Failure(), "");
    qvl::testing::XcbWindows& x = server.X();
    const qvl::testing::Xdotool& user = server.User();
    const fs::path program = ProgramSavedAt(dir.path(), {20, 20, 600, 440});
    const fs::path trail = dir.path() / "フォーカス.txt";
    const TempEnvironment environment(TempEnvironment::At{QVL_TEST_INSTANCE_PLACES},
                                      {{"DISPLAY", server.Display()},
                                       {"QT_QPA_PLATFORM", "xcb"},
                                       {"QT_SCALE_FACTOR", scale},
                                       {"QVL_FOCUS_TRAIL", trail.string()}});
    Started quorvel(program / "Quorvel");
    ASSERT_TRUE(quorvel.child) << quorvel.child.error;
    const auto windowTitled = [&](const std::string& title) { return WindowTitled(user, quorvel.child.pid, title); };
    std::string main;
    ASSERT_TRUE(WaitFor([&] { return !(main = windowTitled("Quorvel")).empty(); }, qvl::testing::kProgramStartDeadline))
        << "no window";
    for (const Dialog& dialog : kEachDialogTwice) {
      SCOPED_TRACE(dialog.title);
      const std::string shown = OpenedByItsKeys(user, main, dialog, windowTitled);
      ASSERT_FALSE(shown.empty()) << "it never opened";
      user.Run("windowactivate --sync " + shown);
      // The focus in the dialog, on its row of tabs.
      const FocusRound round = GoRoundTheDialog(user, trail, dialog.title);
      EXPECT_EQ(round.fault, "");
      EXPECT_EQ(round.first.kind, "QTabBar");
      EXPECT_EQ(CountStops(round.forward, "QTabBar"), 1u) << Describe(round.forward);
      const fs::path saved = program / dialog.savedFile;
      fs::remove(saved);
      EXPECT_EQ(qvl::testing::ClickOk(x, user, shown, [&] { return windowTitled(dialog.title).empty() && fs::exists(saved); }), "");
    }
    EXPECT_EQ(quorvel.End(), 0);
  }
}

}  // namespace
