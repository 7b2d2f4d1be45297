// The player's option dialog on a small and on a common screen, at 100 % and at 150 % (Qt's
// scale, as a desktop set larger has it), under openbox: it opens within the screen, its OK in
// sight, and a click on that OK ends it and saves the settings; twice.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "testing/desktop/DialogButtons.h"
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

TEST(OptionFit, OnASmallAndACommonScreenTheOptionDialogLiesWithinItAndItsOkSaves) {
  if (const std::string why = qvl::testing::ManagedDesktop::Missing(); !why.empty()) GTEST_SKIP() << why;
  const struct {
    int width, height;
    const char* scale;
  } cases[] = {{640, 480, "1"}, {640, 480, "1.5"}, {1024, 768, "1"}, {1024, 768, "1.5"}};
  qvl::testing::TempDir dir;
  const fs::path folder = dir.path() / "設定" / "プレーヤー";
  fs::create_directories(folder);
  qvl::testing::CopyProgram(QVLPLAYER_EXE, folder / "QVLPlayer");
  if (const fs::path skins = fs::path(QVLPLAYER_EXE).parent_path() / "skin"; fs::exists(skins))
    fs::copy(skins, folder / "skin", fs::copy_options::recursive);
  for (const auto& c : cases) {
    const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + c.scale;
    SCOPED_TRACE(name);
    // Its window in the screen's corner, "オプション..." on F2, the dialog opening on "ネットワーク".
    std::ofstream(folder / "QVLPlayer.xml")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root initial=\"false\">"
           "<placement left=\"20\" top=\"40\" right=\"340\" bottom=\"280\"/>"
           "<option><select option=\"1\"/></option>"
           "<operation><shortcut><item id=\"33023\" key=\"113\" mod=\"0\"/></shortcut></operation></root>\n";
    const qvl::testing::ManagedDesktop screen(c.width, c.height, dir.path());
    ASSERT_EQ(screen.Failure(), "");
    qvl::testing::XcbWindows& x = screen.X();
    const qvl::testing::Xdotool& user = screen.User();
    StartedProgram player({"DISPLAY=" + screen.Display(), "QT_QPA_PLATFORM=xcb", std::string("QT_SCALE_FACTOR=") + c.scale,
                    (folder / "QVLPlayer").string()});
    ASSERT_TRUE(player.child);
    const auto windowTitled = [&](const std::string& start) {
      for (const auto& [id, title] : user.Windows(player.child.pid))
        if (title.rfind(start, 0) == 0) return id;
      return std::string();
    };
    std::string main;
    ASSERT_TRUE(WaitFor([&] { return !(main = windowTitled("QVLPlayer")).empty(); }, qvl::testing::kProgramStartDeadline))
        << "no window";
    ASSERT_TRUE(WaitFor([&] { return x.FrameOf(main).has_value(); })) << "the window was never framed";
    const auto within = [&](const std::optional<qvl::RECT>& frame) {
      return frame && frame->left >= 0 && frame->top >= 0 && frame->right <= c.width && frame->bottom <= c.height;
    };
    for (int opening = 1; opening <= 2; ++opening) {
      SCOPED_TRACE(opening);
      std::string options;
      // A key the program missed while it was starting is pressed again.
      ASSERT_TRUE(qvl::testing::WaitForRepeating(
          [&] {
            user.Run("windowactivate --sync " + main);
            user.Run("key --window " + main + " F2");
          },
          [&] { return !(options = windowTitled("オプション")).empty(); }))
          << "F2 did not open the option dialog";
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

}  // namespace option_fit_test
