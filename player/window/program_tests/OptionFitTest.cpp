// The player's option dialog on a small and on a common screen, at 100 % and at 150 % (Qt's
// scale, as a desktop set larger has it), under openbox: it opens within the screen, its OK in
// sight, and a click on that OK ends it and saves the settings; twice.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "testing/desktop/DialogButtons.h"
#include "testing/desktop/FocusRound.h"
#include "testing/desktop/ManagedDesktop.h"
#include "testing/desktop/StartedProgram.h"
#include "testing/desktop/XcbWindows.h"
#include "testing/desktop/Xdotool.h"
#include "testing/main/TempDir.h"
#include "testing/main/WaitFor.h"
#include "testing/main/ProgramCopy.h"

namespace option_fit_test {

namespace fs = std::filesystem;
using qvl::testing::WaitFor;

using qvl::testing::StartedProgram;
constexpr auto Text = qvl::testing::RectText;

// Settings with the window in the screen's corner, "オプション..." on F2 and the option dialog
// opening on the page of that index in its tree.
void SaveSettings(const fs::path& folder, int page) {
  std::ofstream(folder / "QVLPlayer.xml")
      << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root initial=\"false\">"
         "<placement left=\"20\" top=\"40\" right=\"340\" bottom=\"280\"/>"
         "<option><select option=\""
      << page
      << "\"/></option>"
         "<operation><shortcut><item id=\"33023\" key=\"113\" mod=\"0\"/></shortcut></operation></root>\n";
}

// The player's window whose title starts so, or empty.
std::string WindowTitled(const qvl::testing::Xdotool& user, pid_t pid, const std::string& start) {
  for (const auto& [id, title] : user.Windows(pid))
    if (title.rfind(start, 0) == 0) return id;
  return {};
}

// The player's main window once it shows, or empty.
std::string MainWindow(const qvl::testing::Xdotool& user, pid_t pid) {
  std::string main;
  WaitFor([&] { return !(main = WindowTitled(user, pid, "QVLPlayer")).empty(); }, qvl::testing::kProgramStartDeadline);
  return main;
}

// The option dialog opened by F2 on the main window: its window, or empty. A key the program
// missed while it was starting is pressed again.
std::string OpenedByF2(const qvl::testing::Xdotool& user, const std::string& main,
                       const std::function<std::string(const std::string&)>& windowTitled) {
  std::string options;
  qvl::testing::WaitForRepeating(
      [&] {
        user.Run("windowactivate --sync " + main);
        user.Run("key --window " + main + " F2");
      },
      [&] { return !(options = windowTitled("オプション")).empty(); });
  return options;
}

// The program in a Japanese-named folder under dir as a user copies it, beside its skins; the
// build for the tests where it is to write its focus trail.
fs::path PlayerInJapaneseFolder(const fs::path& dir, const char* program) {
  const fs::path folder = dir / "設定" / "プレーヤー";
  fs::create_directories(folder);
  qvl::testing::CopyProgram(QVLPLAYER_EXE, folder / "QVLPlayer");
  if (program != std::string(QVLPLAYER_EXE))
    fs::copy_file(program, folder / "QVLPlayer", fs::copy_options::overwrite_existing);
  if (const fs::path skins = fs::path(QVLPLAYER_EXE).parent_path() / "skin"; fs::exists(skins))
    fs::copy(skins, folder / "skin", fs::copy_options::recursive);
  return folder;
}

TEST(OptionFit, OnASmallAndACommonScreenTheOptionDialogLiesWithinItAndItsOkSaves) {
  if (const std::string why = qvl::testing::ManagedDesktop::Missing(); !why.empty()) GTEST_SKIP() << why;
  const struct {
    int width, height;
    const char* scale;
  } cases[] = {{640, 480, "1"}, {640, 480, "1.5"}, {1024, 768, "1"}, {1024, 768, "1.5"}};
  qvl::testing::TempDir dir;
  const fs::path folder = PlayerInJapaneseFolder(dir.path(), QVLPLAYER_EXE);
  for (const auto& c : cases) {
    const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + c.scale;
    SCOPED_TRACE(name);
    // Its window in the screen's corner, "オプション..." on F2, the dialog opening on "ネットワーク".
    SaveSettings(folder, 1);
    const qvl::testing::ManagedDesktop screen(c.width, c.height, dir.path());
    ASSERT_EQ(screen.Failure(), "");
    qvl::testing::XcbWindows& x = screen.X();
    const qvl::testing::Xdotool& user = screen.User();
    StartedProgram player({"DISPLAY=" + screen.Display(), "QT_QPA_PLATFORM=xcb", std::string("QT_SCALE_FACTOR=") + c.scale,
                    (folder / "QVLPlayer").string()});
    ASSERT_TRUE(player.child);
    const auto windowTitled = [&](const std::string& start) { return WindowTitled(user, player.child.pid, start); };
    const std::string main = MainWindow(user, player.child.pid);
    ASSERT_FALSE(main.empty()) << "no window";
    ASSERT_TRUE(WaitFor([&] { return x.FrameOf(main).has_value(); })) << "the window was never framed";
    const auto within = [&](const std::optional<qvl::RECT>& frame) {
      return frame && frame->left >= 0 && frame->top >= 0 && frame->right <= c.width && frame->bottom <= c.height;
    };
    for (int opening = 1; opening <= 2; ++opening) {
      SCOPED_TRACE(opening);
      const std::string options = OpenedByF2(user, main, windowTitled);
      ASSERT_FALSE(options.empty()) << "F2 did not open the option dialog";
      std::optional<qvl::RECT> frame;
      EXPECT_TRUE(WaitFor([&] { return within(frame = x.FrameOf(options)); }))
          << "it lies at " << (frame ? Text(*frame) : "nowhere");
      fs::remove(folder / "QVLPlayer.xml");
      EXPECT_EQ(qvl::testing::ClickOk(x, user, options,
                                      [&] { return windowTitled("オプション").empty() && fs::exists(folder / "QVLPlayer.xml"); }),
                "");
    }
    EXPECT_EQ(player.End(), 0);
  }
}

// On a small screen, at 100 % and at 150 %, on the pages whose tab rows hold the most tabs
// (two, six and nine, the last a page of looks in a page of tabs), on one without tabs and on one
// with a list of rows beside its buttons (Tab leaves the list): the dialog opens with the focus
// on its tree of pages, Tab goes round every stop of the dialog (the page's fields, its tab row
// once, OK and キャンセル once each) back to the tree, and Shift+Tab goes the same round
// backwards; each opening twice.
TEST(OptionFit, TabGoesRoundEveryStopOfTheOptionDialogOnASmallScreenAndShiftTabBack) {
  if (const std::string why = qvl::testing::ManagedDesktop::Missing(); !why.empty()) GTEST_SKIP() << why;
  const struct {
    int page;
    const char* title;
    std::size_t tabRows;
  } pages[] = {{1, "ネットワーク", 1}, {8, "共通", 1}, {24, "レスポップアップ", 1}, {11, "ショートカット", 0},
               {16, "アスペクト比", 0}};
  qvl::testing::TempDir dir;
  const fs::path folder = PlayerInJapaneseFolder(dir.path(), QVLPLAYER_IN_TESTS_EXE);
  const fs::path trail = dir.path() / "フォーカス.txt";
  for (const char* scale : {"1", "1.5"}) {
    for (const auto& page : pages) {
      SCOPED_TRACE(std::string(page.title) + " at " + scale);
      SaveSettings(folder, page.page);
      const qvl::testing::ManagedDesktop screen(640, 480, dir.path());
      ASSERT_EQ(screen.Failure(), "");
      qvl::testing::XcbWindows& x = screen.X();
      const qvl::testing::Xdotool& user = screen.User();
      fs::remove(trail);
      StartedProgram player({"DISPLAY=" + screen.Display(), "QT_QPA_PLATFORM=xcb", std::string("QT_SCALE_FACTOR=") + scale,
                             "QVL_FOCUS_TRAIL=" + trail.string(), (folder / "QVLPlayer").string()});
      ASSERT_TRUE(player.child);
      const auto windowTitled = [&](const std::string& start) { return WindowTitled(user, player.child.pid, start); };
      const std::string main = MainWindow(user, player.child.pid);
      ASSERT_FALSE(main.empty()) << "no window";
      const std::string title = std::string("オプション - ") + page.title;
      for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        const std::string options = OpenedByF2(user, main, windowTitled);
        ASSERT_FALSE(options.empty()) << "F2 did not open the option dialog";
        user.Run("windowactivate --sync " + options);
        // The focus in the dialog, on its tree of pages.
        const qvl::testing::FocusRound round = qvl::testing::GoRoundTheDialog(user, trail, title);
        EXPECT_EQ(round.fault, "");
        EXPECT_EQ(round.first.kind, "QTreeWidget");
        EXPECT_EQ(qvl::testing::CountStops(round.forward, "QTabBar"), page.tabRows) << qvl::testing::Describe(round.forward);
        fs::remove(folder / "QVLPlayer.xml");
        EXPECT_EQ(qvl::testing::ClickOk(x, user, options,
                                        [&] { return windowTitled("オプション").empty() && fs::exists(folder / "QVLPlayer.xml"); }),
                  "");
      }
      EXPECT_EQ(player.End(), 0);
    }
  }
}

}  // namespace option_fit_test
