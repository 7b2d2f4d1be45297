// Quorvel as a user with a small screen or a common one meets it under openbox: started from a
// Japanese-named folder with its window saved three quarters off the screen, the window comes
// back onto the screen, and 全般の設定 and 表示の設定 open within the screen with their OK in
// reach of the pointer, which ends each with OK.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/process/Spawn.h"
#include "platform/ui/X11WindowFrames.h"
#include "recorder/settings/RecorderSettings.h"
#include "recorder/window/tests/QuorvelInJapaneseFolder.h"
#include "recorder/window/tests/TempEnvironment.h"
#include "testing/desktop/CommandOutput.h"
#include "testing/desktop/PrivateWindowManager.h"
#include "testing/desktop/PrivateXServer.h"
#include "testing/desktop/XcbWindows.h"
#include "testing/desktop/Xdotool.h"
#include "testing/main/TempDir.h"
#include "testing/main/WaitFor.h"

namespace {

namespace fs = std::filesystem;
using qvl::testing::WaitFor;

std::string Text(const qvl::RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// The frame of a client window as the window manager draws it; nothing while it has none.
std::optional<qvl::RECT> FrameOf(qvl::testing::XcbWindows& x, const std::string& window) {
  for (const auto& frame : qvl::ui::X11WindowFrames::Read(x.Connection(), {}))
    if (std::to_string(frame.window) == window) return frame.rect;
  return std::nullopt;
}

// Where a client window's own area lies on the screen.
qvl::RECT ClientOf(qvl::testing::XcbWindows& x, const std::string& window) {
  xcb_connection_t* c = x.Connection();
  const auto id = static_cast<xcb_window_t>(std::stoul(window));
  qvl::RECT r{};
  auto* size = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
  auto* place = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, x.Root(), 0, 0), nullptr);
  if (size && place) r = {place->dst_x, place->dst_y, place->dst_x + size->width, place->dst_y + size->height};
  std::free(size);
  std::free(place);
  return r;
}

// Where the OK of a dialog is on the screen, found as a user's eye finds it: the two buttons are
// the lowest things in the dialog, above an empty margin, OK the left one of the two. Nothing
// while the dialog is not drawn so.
std::optional<std::pair<int, int>> OkOf(qvl::testing::XcbWindows& x, const qvl::RECT& client) {
  const int width = client.Width();
  if (width < 40 || client.Height() < 40) return std::nullopt;
  const int band = std::min(client.Height(), 120);
  const int top = client.bottom - band;
  const std::vector<std::uint32_t> pixels = x.Pixels(client.left, top, width, band);
  if (pixels.size() != static_cast<std::size_t>(width * band)) return std::nullopt;
  const auto at = [&](int column, int row) { return pixels[static_cast<std::size_t>(row * width + column)]; };
  const std::uint32_t ground = at(1, band - 2);
  const auto clear = [&](int row) {
    for (int column = 1; column + 1 < width; ++column)
      if (at(column, row) != ground) return false;
    return true;
  };
  int lowest = band - 2;
  while (lowest > 0 && clear(lowest)) --lowest;
  int highest = lowest;
  while (highest > 0 && !clear(highest - 1)) --highest;
  if (lowest <= 0 || highest <= 0 || lowest - highest < 8) return std::nullopt;
  // Across the middle of that row: the runs of what is not the dialog's ground.
  const int middle = (highest + lowest) / 2;
  std::vector<std::pair<int, int>> runs;
  for (int column = 1; column + 1 < width; ++column) {
    if (at(column, middle) == ground) continue;
    if (!runs.empty() && column - runs.back().second <= 3) runs.back().second = column;
    else runs.emplace_back(column, column);
  }
  if (runs.size() != 2) return std::nullopt;
  return std::pair{client.left + (runs[0].first + runs[0].second) / 2, top + middle};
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

struct Dialog {
  const char* title;
  const char* keys;  // through the menu bar, as the keyboard opens it
  const char* savedFile;  // written by OK, never by キャンセル
};

TEST(ScreenFit, OnASmallAndACommonScreenTheWindowComesOntoItAndEachDialogEndsWithItsOk) {
  if (qvl::testing::CommandOutput("command -v xdotool").empty() || qvl::testing::CommandOutput("command -v openbox").empty())
    GTEST_SKIP() << "xdotool or openbox is missing";
  for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1024, 768}}) {
    const std::string screenText = std::to_string(width) + "x" + std::to_string(height);
    SCOPED_TRACE(screenText);
    qvl::testing::TempDir dir;
    const qvl::testing::PrivateXServer server(width, height);
    ASSERT_FALSE(server.Display().empty()) << "no Xvfb";
    const qvl::testing::PrivateWindowManager manager(server.Display(), dir.path());
    ASSERT_TRUE(WaitFor([&] { return manager.Managing(); })) << "openbox does not manage the screen";
    qvl::testing::XcbWindows x(server.Display());
    ASSERT_TRUE(x.Ok());
    const qvl::testing::Xdotool user(server.Display());

    const fs::path program = QuorvelInJapaneseFolder(dir.path(), [w = width, h = height](qvl::settings::RecorderSettings& store) {
      store.menuShowMenu = 1;
      // Closed last on a larger screen, three quarters of it beyond this one's bottom right.
      store.windowPlacement.rcNormalPosition = {w - 160, h - 120, w + 480, h + 360};
    });
    ASSERT_FALSE(program.empty());
    const TempEnvironment environment(TempEnvironment::At{QVL_TEST_INSTANCE_PLACES},
                                      {{"DISPLAY", server.Display()}, {"QT_QPA_PLATFORM", "xcb"}});
    Started quorvel(program / "Quorvel");
    const auto& child = quorvel.child;
    ASSERT_TRUE(child) << child.error;
    const qvl::RECT screen{0, 0, width, height};
    const auto within = [&](const std::optional<qvl::RECT>& frame) {
      return frame && frame->left >= 0 && frame->top >= 0 && frame->right <= screen.right && frame->bottom <= screen.bottom;
    };
    const auto windowTitled = [&](const std::string& title) {
      for (const auto& [id, name] : user.Windows(child.pid))
        if (name == title) return id;
      return std::string();
    };

    std::string main;
    ASSERT_TRUE(WaitFor([&] { return !(main = windowTitled("Quorvel")).empty(); }, qvl::testing::kProgramStartDeadline))
        << "no window";
    std::optional<qvl::RECT> frame;
    EXPECT_TRUE(WaitFor([&] { return within(frame = FrameOf(x, main)); }))
        << "the main window lies at " << (frame ? Text(*frame) : "nowhere");

    // Each twice: the second showing is laid out again.
    const Dialog dialogs[] = {{"全般の設定", "alt+o c", "Quorvel.xml"}, {"表示の設定", "alt+v v", "Visual.xml"},
                              {"全般の設定", "alt+o c", "Quorvel.xml"}, {"表示の設定", "alt+v v", "Visual.xml"}};
    for (const Dialog& dialog : dialogs) {
      SCOPED_TRACE(dialog.title);
      user.Run("windowactivate --sync " + main);
      user.Run("key --clearmodifiers --delay 100 " + std::string(dialog.keys));
      std::string shown;
      ASSERT_TRUE(WaitFor([&] { return !(shown = windowTitled(dialog.title)).empty(); })) << "it never opened";
      EXPECT_TRUE(WaitFor([&] { return within(frame = FrameOf(x, shown)); }))
          << "it lies at " << (frame ? Text(*frame) : "nowhere") << " on " << screenText;
      std::optional<std::pair<int, int>> ok;
      ASSERT_TRUE(WaitFor([&] { return (ok = OkOf(x, ClientOf(x, shown))).has_value(); })) << "no OK and キャンセル in sight";
      const fs::path saved = program / dialog.savedFile;
      fs::remove(saved);
      user.Run("mousemove " + std::to_string(ok->first) + " " + std::to_string(ok->second) + " click 1");
      EXPECT_TRUE(WaitFor([&] { return windowTitled(dialog.title).empty() && fs::exists(saved); }))
          << "the click at " << ok->first << "," << ok->second << " did not end it with OK";
    }
    EXPECT_EQ(quorvel.End(), 0);
  }
}

}  // namespace
