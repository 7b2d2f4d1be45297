// Where the player's window comes, under openbox, as a user meets it: the first start on a small
// screen at 100 % and at 150 % (Qt's scale, as a desktop set larger has it) lies within the screen;
// a window saved off a smaller screen (a second screen unplugged) comes on whole, and one saved at
// the corner or at the right edge comes back there to the pixel; each is saved where it came.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "testing/desktop/ManagedDesktop.h"
#include "testing/desktop/ScreenEdges.h"
#include "testing/desktop/StartedProgram.h"
#include "testing/desktop/XcbWindows.h"
#include "testing/desktop/Xdotool.h"
#include "testing/main/TempDir.h"
#include "testing/main/WaitFor.h"

namespace saved_place_test {

namespace fs = std::filesystem;
using qvl::testing::WaitFor;

using qvl::testing::StartedProgram;
constexpr auto Text = qvl::testing::RectText;

// The player in a Japanese-named folder of the test's own, on a screen of its own with openbox.
class SavedPlace : public ::testing::Test {
protected:
  void SetUp() override {
    if (const std::string why = qvl::testing::ManagedDesktop::Missing(); !why.empty()) GTEST_SKIP() << why;
    folder_ = dir_.path() / "窓の位置" / "プレーヤー";
    fs::create_directories(folder_);
    fs::copy_file(QVLPLAYER_EXE, folder_ / "QVLPlayer");
  }
  void SaveAt(const qvl::RECT& placement) {
    std::ofstream(folder_ / "QVLPlayer.xml") << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root initial=\"false\">"
                                             << "<placement left=\"" << placement.left << "\" top=\"" << placement.top
                                             << "\" right=\"" << placement.right << "\" bottom=\"" << placement.bottom
                                             << "\"/></root>\n";
  }
  // The placement the player saved; nothing without one.
  std::optional<qvl::RECT> Saved() const {
    std::ifstream file(folder_ / "QVLPlayer.xml");
    std::stringstream text;
    text << file.rdbuf();
    const std::string all = text.str();
    std::smatch m;
    static const std::regex placement(
        "<placement left=\"(-?[0-9]+)\" top=\"(-?[0-9]+)\" right=\"(-?[0-9]+)\" bottom=\"(-?[0-9]+)\"");
    if (!std::regex_search(all, m, placement)) return std::nullopt;
    return qvl::RECT{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
  }
  StartedProgram Start(const std::string& display, const std::string& scale = "1") const {
    return StartedProgram({"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "QT_SCALE_FACTOR=" + scale, (folder_ / "QVLPlayer").string()});
  }

  qvl::testing::TempDir dir_;
  fs::path folder_;
};

TEST_F(SavedPlace, TheFirstWindowLiesWithinASmallScreenAtEveryScale) {
  constexpr int width = 640, height = 480;
  for (const char* scale : {"1", "1.5"}) {
    SCOPED_TRACE(std::string("at ") + scale);
    fs::remove(folder_ / "QVLPlayer.xml");
    const qvl::testing::ManagedDesktop screen(width, height, dir_.path());
    ASSERT_EQ(screen.Failure(), "");
    qvl::testing::XcbWindows& x = screen.X();
    const qvl::testing::Xdotool& user = screen.User();
    StartedProgram player = Start(screen.Display(), scale);
    ASSERT_TRUE(player.child);
    std::string main;
    ASSERT_TRUE(WaitFor([&] {
      for (const auto& [id, title] : user.Windows(player.child.pid))
        if (title.rfind("QVLPlayer", 0) == 0) main = id;
      return !main.empty();
    }, qvl::testing::kProgramStartDeadline)) << "no window";
    std::optional<qvl::RECT> frame;
    EXPECT_TRUE(WaitFor([&] {
      frame = x.FrameOf(main);
      return frame && frame->left >= 0 && frame->top >= 0 && frame->right <= width && frame->bottom <= height;
    })) << "the first window lies at " << (frame ? Text(*frame) : "nowhere");
    EXPECT_EQ(player.End(), 0);
  }
}

TEST_F(SavedPlace, OneOffASmallerScreenComesOnWholeAndOneAtTheCornerOrTheRightEdgeComesBackToThePixel) {
  constexpr int width = 1024, height = 768;
  const qvl::testing::ManagedDesktop screen(width, height, dir_.path());
  ASSERT_EQ(screen.Failure(), "");
  qvl::testing::XcbWindows& x = screen.X();
  const qvl::testing::Xdotool& user = screen.User();

  struct Shown {
    qvl::RECT client, frame, saved;
  };
  // Started with its window saved there: where it shows framed, settled where it is to come when
  // that is known, and where it saves it when the session ends.
  const auto startSavedAt = [&](const qvl::RECT& placement,
                                const std::function<bool(const qvl::RECT& client, const qvl::RECT& frame)>& settled) -> std::optional<Shown> {
    SaveAt(placement);
    StartedProgram player = Start(screen.Display());
    if (!player.child) return std::nullopt;
    std::string main;
    if (!WaitFor([&] {
          for (const auto& [id, title] : user.Windows(player.child.pid))
            if (title.rfind("QVLPlayer", 0) == 0) main = id;
          return !main.empty();
        }, qvl::testing::kProgramStartDeadline))
      return std::nullopt;
    if (!WaitFor([&] { return x.FrameOf(main).has_value(); })) return std::nullopt;
    (void)WaitFor([&] {
      const auto frame = x.FrameOf(main);
      return frame && settled(x.ClientOf(main), *frame);
    });
    Shown shown{x.ClientOf(main), *x.FrameOf(main), {}};
    EXPECT_EQ(player.End(), 0);
    const auto saved = Saved();
    if (!saved) return std::nullopt;
    shown.saved = *saved;
    return shown;
  };
  const auto within = [](const qvl::RECT& frame) {
    return frame.left >= 0 && frame.top >= 0 && frame.right <= width && frame.bottom <= height;
  };

  // In the middle: as saved. It tells the borders openbox draws and the bars' height below the
  // saved rectangle.
  const qvl::RECT middle{300, 200, 620, 440};
  const auto first = startSavedAt(middle, [&](const qvl::RECT& c, const qvl::RECT&) {
    return c.left == middle.left && c.top == middle.top;
  });
  ASSERT_TRUE(first) << "the window never showed framed";
  EXPECT_EQ(first->client.left, middle.left);
  EXPECT_EQ(first->client.top, middle.top);
  EXPECT_EQ(Text(first->saved), Text(middle));
  const qvl::testing::Borders borders = qvl::testing::BordersOf(first->client, first->frame);
  const int bars = first->client.Height() - middle.Height();
  ASSERT_GT(borders.top, 0) << "openbox drew no title bar";
  ASSERT_GE(bars, 0);

  for (const auto& c : qvl::testing::PlacesAtTheEdges(width, height, borders, 320, 240, bars)) {
    SCOPED_TRACE(c.what);
    const auto shown = startSavedAt(c.client, [&](const qvl::RECT& client, const qvl::RECT&) {
      return client.left == c.client.left && client.top == c.client.top;
    });
    ASSERT_TRUE(shown) << "the window never showed framed";
    EXPECT_EQ(shown->client.left, c.client.left);
    EXPECT_EQ(shown->client.top, c.client.top);
    EXPECT_TRUE(within(shown->frame)) << Text(shown->frame);
    EXPECT_EQ(Text(shown->saved), Text(c.client)) << "saved elsewhere";
  }

  // Saved at x 1300 on a screen now 1024 wide: the whole window comes on, as large as it was,
  // and is saved where it came.
  const qvl::RECT off{1300, 200, 1620, 440};
  const auto came = startSavedAt(off, [&](const qvl::RECT&, const qvl::RECT& frame) { return within(frame); });
  ASSERT_TRUE(came) << "the window never showed framed";
  EXPECT_TRUE(within(came->frame)) << Text(came->frame);
  EXPECT_EQ(came->client.Width(), off.Width());
  EXPECT_EQ(came->saved.left, came->client.left);
  EXPECT_EQ(came->saved.top, came->client.top);
  EXPECT_EQ(came->saved.Width(), off.Width());
  EXPECT_EQ(came->saved.Height(), off.Height());
}

}  // namespace saved_place_test
