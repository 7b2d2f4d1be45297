// The player's first start on a screen of its own size: no settings file, so the window opens
// centred on that screen, and the end page's "初期設定値を保存する" writes that same rectangle.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/process/Spawn.h"
#include "testing/desktop/CommandOutput.h"
#include "testing/desktop/PrivateXServer.h"
#include "testing/desktop/Xdotool.h"
#include "testing/main/TempDir.h"
#include "testing/main/WaitFor.h"
#include "testing/main/ProgramCopy.h"

namespace first_start_test {

namespace fs = std::filesystem;

// 480 by 360 centred on 1024 by 768, not on the 1280 by 800 screen the other tests run on.
constexpr int kScreenWidth = 1024, kScreenHeight = 768;
constexpr int kLeft = 272, kTop = 204, kRight = 752, kBottom = 564;

using qvl::testing::WaitFor;

class FirstStart : public ::testing::Test {
protected:
  void SetUp() override {
    if (qvl::testing::CommandOutput("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is missing";
    if (server_.Display().empty()) GTEST_SKIP() << "no Xvfb to start";
    folder_ = dir_.path() / "初回" / "プレーヤー";
    fs::create_directories(folder_);
    exe_ = folder_ / "QVLPlayer";
    qvl::testing::CopyProgram(QVLPLAYER_EXE, exe_);
  }
  void TearDown() override { Stop(SIGKILL); }

  void Start() {
    auto started = qvl::process::Spawn({"env", {"DISPLAY=" + server_.Display(), exe_.string()}});
    ASSERT_TRUE(started);
    pid_ = started.pid;
  }
  int Stop(int signal) {
    if (pid_ <= 0) return -1;
    ::kill(pid_, signal);
    const auto code = qvl::process::WaitForExit(pid_);
    pid_ = -1;
    return code.value_or(-1);
  }
  std::string XDo(const std::string& arguments) { return qvl::testing::Xdotool(server_.Display()).Run(arguments); }
  // The first shown window whose name holds the text (the main window's is "QVLPlayer").
  std::string Window(const std::string& name, std::chrono::milliseconds deadline = qvl::testing::kWaitDeadline) {
    std::string window;
    WaitFor([&] {
      window = XDo("search --all --onlyvisible --pid " + std::to_string(pid_) + " --name '" + name + "'");
      window = window.substr(0, window.find('\n'));
      return !window.empty();
    }, deadline);
    return window;
  }
  std::string Placement() {
    std::ifstream file(folder_ / "QVLPlayer.xml");
    std::stringstream text;
    text << file.rdbuf();
    const std::string all = text.str();
    const auto at = all.find("<placement ");
    return at == std::string::npos ? "" : all.substr(at, all.find('>', at) + 1 - at);
  }

  qvl::testing::PrivateXServer server_{kScreenWidth, kScreenHeight};
  qvl::testing::TempDir dir_;
  fs::path folder_;
  fs::path exe_;
  pid_t pid_ = -1;
};

const std::string kCentred = "<placement left=\"" + std::to_string(kLeft) + "\" top=\"" + std::to_string(kTop) +
                             "\" right=\"" + std::to_string(kRight) + "\" bottom=\"" + std::to_string(kBottom) + "\"/>";

TEST_F(FirstStart, TheWindowOpensCentredAndTheEndPageSavesThatPlacement) {
  ASSERT_FALSE(fs::exists(folder_ / "QVLPlayer.xml"));
  Start();
  const std::string window = Window("QVLPlayer", qvl::testing::kProgramStartDeadline);
  ASSERT_FALSE(window.empty()) << "the window never showed";
  std::string geometry;
  EXPECT_TRUE(WaitFor([&] {
    geometry = XDo("getwindowgeometry " + window);
    return geometry.find("Position: " + std::to_string(kLeft) + "," + std::to_string(kTop)) != std::string::npos;
  })) << geometry;
  EXPECT_EQ(Stop(SIGTERM), 0);
  EXPECT_EQ(Placement(), kCentred);

  // Moved to the corner, with "オプション..." on F2 and the dialog opening on "終了時".
  std::ofstream(folder_ / "QVLPlayer.xml")
      << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root initial=\"false\">"
         "<placement left=\"40\" top=\"40\" right=\"360\" bottom=\"280\"/>"
         "<option><select option=\"7\"/></option>"
         "<operation><shortcut><item id=\"33023\" key=\"113\" mod=\"0\"/></shortcut></operation></root>\n";
  Start();
  const std::string main = Window("QVLPlayer", qvl::testing::kProgramStartDeadline);
  ASSERT_FALSE(main.empty());
  std::string options;
  for (int press = 0; press < 3 && options.empty(); ++press) {
    XDo("key --window " + main + " F2");
    options = Window("オプション");
  }
  ASSERT_FALSE(options.empty()) << "F2 did not open the option dialog";
  // The page's window box: three check boxes, then "現在の設定値を保存する" and
  // "初期設定値を保存する", after the tree and the page's frame in the focus chain.
  for (int tab = 0; tab < 7; ++tab) XDo("key --window " + options + " Tab");
  XDo("key --window " + options + " space");
  EXPECT_TRUE(WaitFor([&] { return Placement() == kCentred; })) << Placement();
  EXPECT_EQ(Stop(SIGTERM), 0);
}

}  // namespace first_start_test
