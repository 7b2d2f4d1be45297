// The player as a user meets it: the program started under an X server with a file, driven by
// keys and a signal, watched through screen grabs and the files it writes.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/process/Spawn.h"
#include "testing/main/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLeft = 40, kTop = 40, kWidth = 320, kHeight = 240;

// Polls the condition until it holds or the deadline passes.
template <class F>
bool WaitFor(F condition, std::chrono::seconds deadline = std::chrono::seconds(30)) {
  const auto end = Clock::now() + deadline;
  while (Clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return condition();
}

QImage GrabVideo() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->grabWindow(0, kLeft, kTop, kWidth, kHeight).toImage() : QImage();
}

bool NonBlack(const QImage& image) {
  int lit = 0;
  for (int y = 0; y < image.height(); y += 8)
    for (int x = 0; x < image.width(); x += 8)
      if (qGray(image.pixel(x, y)) > 40) ++lit;
  return lit > 50;
}

std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
  }
  return out;
}

class PlayerProgram : public ::testing::Test {
protected:
  void SetUp() override {
    if (!qApp) {
      static int argc = 1;
      static char name[] = "player_program_tests";
      static char* argv[] = {name, nullptr};
      new QGuiApplication(argc, argv);
    }
    if (!QGuiApplication::primaryScreen()) GTEST_SKIP() << "no X server";
    exe_ = dir_ / "QVLPlayer";
    fs::copy_file(QVLPLAYER_EXE, exe_);
    // A clip whose picture moves all the time, so a paused picture can be told apart.
    clip_ = dir_ / "clip.flv";
    auto made = qvl::process::Spawn({"ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                                "testsrc2=size=320x240:rate=25", "-t", "60", "-c:v", "flv1",
                                                "-q:v", "5", clip_.string()}});
    ASSERT_TRUE(made);
    ASSERT_EQ(qvl::process::WaitForExit(made.pid), 0);
    std::ofstream(dir_ / "QVLPlayer.xml")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root initial=\"false\">"
           "<placement left=\"" << kLeft << "\" top=\"" << kTop << "\" right=\"" << kLeft + kWidth
        << "\" bottom=\"" << kTop + kHeight << "\"/><window.ratio play=\"false\"/></root>\n";
  }
  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      qvl::process::WaitForExit(pid_);
    }
  }

  void Start() {
    auto started = qvl::process::Spawn({exe_.string(), {clip_.string()}});
    ASSERT_TRUE(started);
    pid_ = started.pid;
  }
  // A key to the player's window, by xdotool.
  bool Key(const std::string& key) {
    std::string window;
    WaitFor([&] {
      window = Shell("xdotool search --onlyvisible --pid " + std::to_string(pid_) + " 2>/dev/null | head -1");
      return !window.empty();
    });
    if (window.empty()) return false;
    window.erase(window.find_last_not_of("\n") + 1);
    Shell("xdotool windowfocus --sync " + window + " key --window " + window + " " + key + " 2>/dev/null");
    return true;
  }
  // The picture stays the same for a second.
  bool Still() {
    QImage first = GrabVideo();
    for (int i = 0; i < 4; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      if (GrabVideo() != first) return false;
    }
    return true;
  }

  qvl::testing::TempDir dir_;
  fs::path exe_;
  fs::path clip_;
  pid_t pid_ = -1;
};

TEST_F(PlayerProgram, PlaysPausesSnapshotsAndSavesItsPlacement) {
  if (Shell("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is missing";
  Start();
  EXPECT_TRUE(WaitFor([] { return NonBlack(GrabVideo()); })) << "no video in the frame";
  EXPECT_FALSE(Still()) << "the picture does not move while playing";

  ASSERT_TRUE(Key("space"));  // "一時停止"
  EXPECT_TRUE(WaitFor([&] { return Still(); }, std::chrono::seconds(15))) << "space did not pause";

  ASSERT_TRUE(Key("p"));  // "スナップショット保存"
  const fs::path snapshots = dir_ / "snapshot";
  EXPECT_TRUE(WaitFor([&] {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(snapshots, ec))
      if (entry.path().extension() == ".png" && entry.file_size() > 0) return true;
    return false;
  })) << "no snapshot file";

  ::kill(pid_, SIGTERM);
  EXPECT_EQ(qvl::process::WaitForExit(pid_), 0);
  pid_ = -1;
  std::ifstream file(dir_ / "QVLPlayer.xml");
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("<placement left=\"" + std::to_string(kLeft) + "\" top=\"" + std::to_string(kTop) + "\""),
            std::string::npos)
      << text.str().substr(0, 400);
  EXPECT_NE(text.str().find("clip.flv"), std::string::npos) << "the recent entry";
}

}  // namespace
