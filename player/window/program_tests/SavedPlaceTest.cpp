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

#include "platform/process/Spawn.h"
#include "testing/desktop/CommandOutput.h"
#include "testing/desktop/PrivateWindowManager.h"
#include "testing/desktop/PrivateXServer.h"
#include "testing/desktop/XcbWindows.h"
#include "testing/desktop/Xdotool.h"
#include "testing/main/TempDir.h"
#include "testing/main/WaitFor.h"

namespace saved_place_test {

namespace fs = std::filesystem;
using qvl::testing::WaitFor;

std::string Text(const qvl::RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," + std::to_string(r.bottom);
}

// The player started, ended with the test whatever becomes of it.
struct Started {
  explicit Started(const std::vector<std::string>& command) : child(qvl::process::Spawn({"env", command})) {}
  ~Started() {
    if (child.pid <= 0) return;
    ::kill(child.pid, SIGKILL);
    qvl::process::WaitForExit(child.pid);
  }
  int End() {
    ::kill(child.pid, SIGTERM);
    const auto code = qvl::process::WaitForExit(child.pid);
    child.pid = -1;
    return code.value_or(-1);
  }
  qvl::process::SpawnResult child;
};

// The player in a Japanese-named folder of the test's own, on a screen of its own with openbox.
class SavedPlace : public ::testing::Test {
protected:
  void SetUp() override {
    if (qvl::testing::CommandOutput("command -v xdotool").empty() || qvl::testing::CommandOutput("command -v openbox").empty())
      GTEST_SKIP() << "xdotool or openbox is missing";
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
  Started Start(const std::string& display, const std::string& scale = "1") const {
    return Started({"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "QT_SCALE_FACTOR=" + scale, (folder_ / "QVLPlayer").string()});
  }

  qvl::testing::TempDir dir_;
  fs::path folder_;
};

TEST_F(SavedPlace, TheFirstWindowLiesWithinASmallScreenAtEveryScale) {
  constexpr int width = 640, height = 480;
  for (const char* scale : {"1", "1.5"}) {
    SCOPED_TRACE(std::string("at ") + scale);
    fs::remove(folder_ / "QVLPlayer.xml");
    const qvl::testing::PrivateXServer screen(width, height);
    ASSERT_FALSE(screen.Display().empty()) << "no Xvfb";
    const qvl::testing::PrivateWindowManager openbox(screen.Display(), dir_.path());
    ASSERT_TRUE(WaitFor([&] { return openbox.Managing(); })) << "openbox never managed the screen";
    qvl::testing::XcbWindows x(screen.Display());
    ASSERT_TRUE(x.Ok());
    const qvl::testing::Xdotool user(screen.Display());
    Started player = Start(screen.Display(), scale);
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
  const qvl::testing::PrivateXServer screen(width, height);
  ASSERT_FALSE(screen.Display().empty()) << "no Xvfb";
  const qvl::testing::PrivateWindowManager openbox(screen.Display(), dir_.path());
  ASSERT_TRUE(WaitFor([&] { return openbox.Managing(); })) << "openbox never managed the screen";
  qvl::testing::XcbWindows x(screen.Display());
  ASSERT_TRUE(x.Ok());
  const qvl::testing::Xdotool user(screen.Display());

  struct Shown {
    qvl::RECT client, frame, saved;
  };
  // Started with its window saved there: where it shows framed, settled where it is to come when
  // that is known, and where it saves it when the session ends.
  const auto startSavedAt = [&](const qvl::RECT& placement,
                                const std::function<bool(const qvl::RECT& client, const qvl::RECT& frame)>& settled) -> std::optional<Shown> {
    SaveAt(placement);
    Started player = Start(screen.Display());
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
  const int left = first->client.left - first->frame.left, top = first->client.top - first->frame.top;
  const int right = first->frame.right - first->client.right, bottom = first->frame.bottom - first->client.bottom;
  const int bars = first->client.Height() - middle.Height();
  ASSERT_GT(top, 0) << "openbox drew no title bar";
  ASSERT_GE(bars, 0);

  const struct {
    const char* what;
    qvl::RECT saved;
  } onTheScreen[] = {
      {"at the top left corner", {left, top, left + 320, top + 240}},
      {"docked at the right edge", {width - right - 320, 100, width - right, 340}},
      {"at the bottom right corner", {width - right - 320, height - bottom - bars - 240, width - right, height - bottom - bars}},
  };
  for (const auto& c : onTheScreen) {
    SCOPED_TRACE(c.what);
    const auto shown = startSavedAt(c.saved, [&](const qvl::RECT& client, const qvl::RECT&) {
      return client.left == c.saved.left && client.top == c.saved.top;
    });
    ASSERT_TRUE(shown) << "the window never showed framed";
    EXPECT_EQ(shown->client.left, c.saved.left);
    EXPECT_EQ(shown->client.top, c.saved.top);
    EXPECT_TRUE(within(shown->frame)) << Text(shown->frame);
    EXPECT_EQ(Text(shown->saved), Text(c.saved)) << "saved elsewhere";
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
