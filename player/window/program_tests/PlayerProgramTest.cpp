// The player as a user meets it: the program started under an X server with a file, driven by
// keys and a signal, watched through screen grabs and the files it writes.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "utl/Mlang.h"
#include "platform/process/Spawn.h"
#include "testing/board/BoardServer.h"
#include "testing/desktop/CommandOutput.h"
#include "testing/desktop/ManagedDesktop.h"
#include "testing/desktop/PrivateXServer.h"
#include "testing/desktop/SearchKeys.h"
#include "testing/desktop/Xdotool.h"
#include "testing/desktop/XcbWindows.h"
#include "testing/main/ExitWithin.h"
#include "testing/main/TempDir.h"
#include "testing/media/FlvFixture.h"
#include "testing/peercast/StandInNode.h"
#include "testing/qt/ServeEventsUntil.h"
#include "testing/main/ProgramCopy.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLeft = 40, kTop = 40, kWidth = 320, kHeight = 240;

// Our own events are served while waiting: the player reads the clipboard this process owns.
using qvl::testing::ServeEventsRepeatingUntil;
using qvl::testing::ServeEventsUntil;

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

std::string Shell(const std::string& command) { return qvl::testing::CommandOutput(command); }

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
    // A Japanese program folder and media folder, as our users have them.
    folder_ = dir_ / "テスト" / "番組";
    fs::create_directories(folder_);
    exe_ = folder_ / "QVLPlayer";
    qvl::testing::CopyProgram(QVLPLAYER_EXE, exe_);
    fs::create_directories(dir_ / "動画");
    // A clip whose picture moves all the time, so a paused picture can be told apart.
    clip_ = dir_ / "動画" / "日本語.flv";
    auto made = qvl::process::Spawn({"ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                                "testsrc2=size=320x240:rate=25", "-t", "60", "-c:v", "flv1",
                                                "-q:v", "5", clip_.string()}});
    ASSERT_TRUE(made);
    ASSERT_EQ(qvl::process::WaitForExit(made.pid), 0);
    std::ofstream(folder_ / "QVLPlayer.xml")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root initial=\"false\">"
           "<placement left=\"" << kLeft << "\" top=\"" << kTop << "\" right=\"" << kLeft + kWidth
        << "\" bottom=\"" << kTop + kHeight << "\"/><window><ratio play=\"false\"/></window></root>\n";
  }
  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      qvl::process::WaitForExit(pid_);
    }
  }

  void Start(std::vector<std::string> arguments = {}) { StartIn({}, arguments.empty() ? std::vector{clip_.string()} : arguments); }
  // Started as from a terminal in that folder, with just those arguments.
  void StartIn(const fs::path& workingFolder, const std::vector<std::string>& arguments) {
    auto started = qvl::process::Spawn({exe_.string(), arguments, workingFolder});
    ASSERT_TRUE(started);
    pid_ = started.pid;
  }
  // The player's main window as xdotool names it; empty when it never showed.
  std::string Window() {
    std::string window;
    ServeEventsUntil([&] {
      window = xdotool_.Run("search --onlyvisible --pid " + std::to_string(pid_));
      window = window.substr(0, window.find('\n'));
      return !window.empty();
    }, qvl::testing::kProgramStartDeadline);
    return window;
  }
  // A key to the player's window, by xdotool.
  bool Key(const std::string& key) {
    const std::string window = Window();
    if (window.empty()) return false;
    xdotool_.Run("windowfocus --sync " + window + " key --window " + window + " " + key);
    return true;
  }
  // The title of the player's window (UTF-8), empty while it has none.
  std::string WindowName() {
    std::string name;
    for (const auto& [id, title] : xdotool_.Windows(pid_)) name += title + "\n";
    return name;
  }
  bool Running() {
    int status = 0;
    return ::waitpid(pid_, &status, WNOHANG) == 0;
  }
  std::string SavedSettings() {
    std::ifstream file(folder_ / "QVLPlayer.xml");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  // The window's size as the X server has it.
  QSize WindowSize(const std::string& window) {
    const auto geometry = xdotool_.Geometry(window);
    if (geometry.width == 0 && geometry.height == 0) return {};
    return {geometry.width, geometry.height};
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
  fs::path folder_;
  fs::path exe_;
  fs::path clip_;
  pid_t pid_ = -1;
  const qvl::testing::Xdotool xdotool_;  // on the test's X server
};

TEST_F(PlayerProgram, PlaysPausesSnapshotsAndSavesItsPlacement) {
  if (Shell("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is missing";
  Start();
  EXPECT_TRUE(ServeEventsUntil([] { return NonBlack(GrabVideo()); }, qvl::testing::kProgramStartDeadline))
      << "no video in the frame; windows \"" << WindowName() << "\", running " << Running();
  // A loaded machine may hold a frame for a while: the picture has to move within a while.
  EXPECT_TRUE(ServeEventsUntil([&] { return !Still(); })) << "the picture does not move while playing";

  // "一時停止". A command that finds the engine busy (still building, on a loaded machine) is
  // dropped, as every window call is; a key that paused nothing is pressed again, only once its
  // pause had all the time to show (a second press would play again).
  bool paused = false;
  for (int press = 0; press < 3 && !paused; ++press) {
    ASSERT_TRUE(Key("space"));
    paused = ServeEventsUntil([&] { return Still(); });
  }
  EXPECT_TRUE(paused) << "space did not pause";

  // "スナップショット保存", dropped as well by a busy engine; another snapshot does no harm.
  const fs::path snapshots = folder_ / "snapshot";
  EXPECT_TRUE(ServeEventsRepeatingUntil([&] { Key("p"); }, [&] {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(snapshots, ec))
      if (entry.path().extension() == ".png" && entry.file_size() > 0) return true;
    return false;
  })) << "no snapshot file";

  ::kill(pid_, SIGTERM);
  EXPECT_EQ(qvl::testing::ExitWithin(pid_), 0);
  pid_ = -1;
  const std::string saved = SavedSettings();
  EXPECT_NE(saved.find("<placement left=\"" + std::to_string(kLeft) + "\" top=\"" + std::to_string(kTop) + "\""),
            std::string::npos)
      << saved.substr(0, 400);
  EXPECT_NE(saved.find(clip_.string()), std::string::npos) << "the recent entry";
}

TEST_F(PlayerProgram, AMissingFileAndJapaneseClipboardTextsFailToBuildAndTheClipboardPathPlays) {
  if (Shell("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is missing";
  const fs::path missing = dir_ / "動画" / "存在しない.flv";
  Start({missing.string()});
  // The window takes the name of what it opened; the build then fails ("構築失敗") and the player
  // stays, waiting for the next address.
  ASSERT_TRUE(ServeEventsUntil([&] { return WindowName().find("存在しない.flv") != std::string::npos; },
                               qvl::testing::kProgramStartDeadline))
      << WindowName();
  EXPECT_TRUE(Running());

  // "クリップボードから開く" (Ctrl+V) with Japanese text that names no file, then with the clip's path.
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Each dropped as well by a busy engine; opened twice, it is the same.
  clipboard->setText(QStringLiteral("日本語のテキスト"));
  EXPECT_TRUE(ServeEventsRepeatingUntil([&] { Key("ctrl+v"); },
                                        [&] { return WindowName().find("日本語のテキスト") != std::string::npos; }))
      << WindowName();
  EXPECT_TRUE(Running());
  clipboard->setText(QString::fromStdString(clip_.string()));
  EXPECT_TRUE(ServeEventsRepeatingUntil([&] { Key("ctrl+v"); }, [&] {
    return WindowName().find("日本語.flv") != std::string::npos && NonBlack(GrabVideo());
  })) << WindowName();

  ::kill(pid_, SIGTERM);
  EXPECT_EQ(qvl::testing::ExitWithin(pid_), 0);
  pid_ = -1;
  EXPECT_NE(SavedSettings().find(clip_.string()), std::string::npos) << "the recent entry";
}

// `cd ~/ビデオ && qvlplayer "録画 テスト.flv"`: the recent entry is the file's whole path, so the
// next start without arguments from another folder plays that file; once it is gone, that start
// plays nothing (the status bar says it was not found).
TEST_F(PlayerProgram, AFileNamedInTheStartFolderOpensAgainFromTheRecentEntryAnywhere) {
  if (Shell("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is missing";
  const fs::path videos = dir_ / "ビデオ", elsewhere = dir_ / "別のフォルダ";
  fs::create_directories(videos);
  fs::create_directories(elsewhere);
  const fs::path recorded = videos / "録画 テスト.flv";
  fs::copy_file(clip_, recorded);
  const auto quit = [&] {
    ::kill(pid_, SIGTERM);
    EXPECT_EQ(qvl::process::WaitForExit(pid_), 0);
    pid_ = -1;
  };

  StartIn(videos, {"録画 テスト.flv"});
  EXPECT_TRUE(ServeEventsUntil([] { return NonBlack(GrabVideo()); }, qvl::testing::kProgramStartDeadline))
      << "no video; windows \"" << WindowName() << "\"";
  quit();
  EXPECT_NE(SavedSettings().find("<recent path=\"" + recorded.string() + "\""), std::string::npos)
      << SavedSettings().substr(0, 400);

  StartIn(elsewhere, {});
  EXPECT_TRUE(ServeEventsUntil([] { return NonBlack(GrabVideo()); }, qvl::testing::kProgramStartDeadline))
      << "the recent entry did not play; windows \"" << WindowName() << "\"";
  EXPECT_NE(WindowName().find("録画 テスト.flv"), std::string::npos) << WindowName();
  quit();

  fs::remove(recorded);
  StartIn(elsewhere, {});
  ASSERT_TRUE(ServeEventsUntil([&] { return WindowName().find("録画 テスト.flv") != std::string::npos; },
                               qvl::testing::kProgramStartDeadline))
      << WindowName();
  // Nothing comes to play; the window stays.
  EXPECT_FALSE(ServeEventsUntil([] { return NonBlack(GrabVideo()); }, std::chrono::seconds(3)));
  EXPECT_TRUE(Running());
  quit();
  EXPECT_NE(SavedSettings().find("<recent path=\"" + recorded.string() + "\""), std::string::npos)
      << "the recent entry stays";
}

// A framed window that the window manager sizes by its frame: the manager owns the sizing, so
// the video's aspect comes back once the button is let go. (No manager runs here: the sizing is
// the server's own resize while the button is held, as the manager's grab holds it.)
TEST_F(PlayerProgram, FramedWindowSizedByTheManagerKeepsTheVideosAspect) {
  if (Shell("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is missing";
  Start();
  ASSERT_TRUE(ServeEventsUntil([] { return NonBlack(GrabVideo()); }, qvl::testing::kProgramStartDeadline))
      << "no video in the frame";
  const std::string window = Window();
  ASSERT_FALSE(window.empty());
  const QSize start = WindowSize(window);
  ASSERT_EQ(start.width(), kWidth);
  const int bars = start.height() - kHeight;
  ASSERT_GE(bars, 0);
  // Each edge dragged with the button held, as the manager holds it, until the player has laid
  // the picture out in the new size (it shows where the old window did not reach); then let go,
  // and the other side follows.
  const struct {
    const char* edge;
    QSize dragged;
    QRect newlyShown;  // picture there once the player has the new size, relative to the window
    QSize expected;
  } drags[] = {
      {"right edge out", {kWidth + 160, kHeight + bars}, {kWidth, 40, 60, 160}, {kWidth + 160, 360 + bars}},
      {"bottom edge down", {kWidth + 160, 480 + bars}, {40, 400, 400, 16}, {640, 480 + bars}},
  };
  QScreen* screen = QGuiApplication::primaryScreen();
  auto shown = [&](const QRect& area) {
    const QImage image = screen->grabWindow(0, kLeft + area.x(), kTop + area.y(), area.width(), area.height()).toImage();
    int lit = 0;
    for (int y = 0; y < image.height(); y += 4)
      for (int x = 0; x < image.width(); x += 4)
        if (qGray(image.pixel(x, y)) > 40) ++lit;
    return lit > 10;
  };
  for (const auto& d : drags) {
    xdotool_.Run("mousemove 1270 790 mousedown 1");
    xdotool_.Run("windowsize " + window + " " + std::to_string(d.dragged.width()) + " " +
                 std::to_string(d.dragged.height()));
    const bool laidOut = ServeEventsUntil([&] { return shown(d.newlyShown); });
    xdotool_.Run("mouseup 1");
    ASSERT_TRUE(laidOut) << d.edge;
    EXPECT_TRUE(ServeEventsUntil([&] { return WindowSize(window) == d.expected; }))
        << d.edge << ": " << WindowSize(window).width() << "x" << WindowSize(window).height();
  }
}

// Shift_JIS, as a 2ch-style board serves its files.
std::string Sjis(const std::wstring& text) { return Mlang::GetInstance().FromWide(text, 932); }

// Pixels bright enough to be the bars' white text on their dark strip.
int TextPixels(const QImage& image) {
  int lit = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) > 160) ++lit;
  return lit;
}

void SaveScreen(const char* name) {
  const char* folder = std::getenv("QVL_SCREENSHOT_DIR");
  QScreen* screen = QGuiApplication::primaryScreen();
  if (folder && screen) screen->grabWindow(0).save(QString::fromStdString((fs::path(folder) / name).string()));
}

// A live channel of the stand-in node whose contact is a thread on the stand-in board, the
// skins beside the program (as the build puts them beside the real one) and the settings the
// program starts with: its placement, and how the thread view is shown.
struct ContactChannel {
  ContactChannel(const std::string& key, const std::wstring& subject, const std::wstring& dat, int seconds,
                 const fs::path& folder, int height, const std::string& show, bool frameMark = false) {
    board.SetFile("/b/SETTING.TXT", Sjis(L"BBS_TITLE=テスト板\nBBS_NONAME_NAME=名無し\n"));
    board.SetFile("/b/subject.txt", Sjis(subject));
    board.SetFile("/b/dat/" + key + ".dat", Sjis(dat));
    thread = board.Url("/test/read.cgi/b/" + key + "/");
    const auto clip = qvl::testing::MakeFlv({.seconds = seconds, .size = "320x240", .frameMark = frameMark});
    EXPECT_FALSE(clip.empty());
    qvl::testing::StandInNode::Channel channel;
    channel.stream = qvl::testing::MakeLiveStream(qvl::testing::ReadFileBytes(clip), 0);
    channel.bytesPerSecond = channel.stream.size() / seconds + 1;
    channel.contact = thread;
    const std::string id = "C4563F11FB63DAC1474E3D95570D570A";
    node.AddChannel(id, channel);
    address = "http://" + node.HostPort() + "/pls/" + id + "?tip=127.0.0.1:7144";
    if (const char* source = std::getenv("QVL_SOURCE_DIR"))
      fs::copy(fs::path(source) / "board" / "skin", folder / "skin", fs::copy_options::recursive);
    std::ofstream(folder / "QVLPlayer.xml")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root initial=\"false\">"
           "<placement left=\"" << kLeft << "\" top=\"" << kTop << "\" right=\"" << kLeft + kWidth
        << "\" bottom=\"" << kTop + height << "\"/>"
           "<window><ratio play=\"false\"/><show " << show << "/></window></root>\n";
  }
  qvl::testing::BoardServer board;
  qvl::testing::StandInNode node;
  std::string thread;
  std::string address;
};

TEST_F(PlayerProgram, ChannelWithAContactThreadShowsTheThreadInTheBoardBar) {
  if (Shell("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is missing";
  const std::string key = "1700003000";
  // The embedded thread view under the video, inside the saved placement.
  ContactChannel live(key, L"1700003000.dat<>実況スレ (2)\n",
                      L"名無し<>sage<>2024/09/10(火) 07:22:21.16 ID:AAAA0000<> 最初の書き込み <>実況スレ\n"
                      L"名無し<>sage<>2024/09/10(火) 07:22:22.16 ID:AAAA0001<> &lt;b&gt;太字ではない&lt;/b&gt; <>\n",
                      30, folder_, kHeight + 120, "browser=\"true\" side=\"3\" idealY=\"120\"");
  auto& board = live.board;
  Start({live.address, "テストチャンネル", live.thread});
  // The bar reads the board and its thread list at once; the thread itself once the pointer
  // rests on the bar (the reload waits while the overlay is hidden).
  ASSERT_TRUE(ServeEventsUntil([&] { return board.Log().CountPath("/b/subject.txt") > 0; },
                               qvl::testing::kProgramStartDeadline))
      << "the contact board was never read";
  QScreen* screen = QGuiApplication::primaryScreen();
  // The board bar lies under the video: white text on its dark strip.
  EXPECT_TRUE(ServeEventsUntil([&] { return TextPixels(screen->grabWindow(0, kLeft, kTop + kHeight + 120, kWidth, 14).toImage()) > 20; }))
      << "no text in the board bar";
  const std::string dat = "/b/dat/" + key + ".dat";
  ASSERT_TRUE(ServeEventsUntil([&] {
    xdotool_.Run("mousemove " + std::to_string(kLeft + kWidth / 2) + " " + std::to_string(kTop + kHeight + 125) +
                 " mousemove_relative 1 0");
    return board.Log().CountPath(dat) > 0;
  })) << "the contact thread was never read";
  // Only for the picture: the overlay's pale boxes over the video.
  ServeEventsUntil([&] { return TextPixels(GrabVideo()) > 2000; });
  SaveScreen("player-board.png");


  ::kill(pid_, SIGTERM);
  EXPECT_EQ(qvl::testing::ExitWithin(pid_), 0);
  pid_ = -1;
  // The thread the bar opened is in the saved thread history, with its title.
  const std::string saved = SavedSettings();
  const auto history = saved.find("<threads");
  ASSERT_NE(history, std::string::npos) << saved.substr(0, 400);
  EXPECT_NE(saved.find("実況スレ", history), std::string::npos);
  EXPECT_NE(saved.find(key, history), std::string::npos);
}

// Playing a channel whose contact board holds its answer (the thread list, the board pane hidden as
// it is at first; a board time-out far beyond the common wait), under openbox: another stream
// pasted with Ctrl+V plays at once, the window answers a right-click with its menu while the
// server still holds, and Alt+F4 then ends the program at once.
TEST_F(PlayerProgram, AChannelChangeWhileItsBoardHoldsItsAnswerLeavesTheWindowAnswering) {
  if (Shell("command -v xdotool").empty() || Shell("command -v openbox").empty())
    GTEST_SKIP() << "xdotool or openbox is missing";
  const char* display = std::getenv("DISPLAY");
  ASSERT_NE(display, nullptr);
  const qvl::testing::PrivateWindowManager manager(display);
  ASSERT_TRUE(ServeEventsUntil([&] { return manager.Managing(); })) << "openbox never managed the screen";
  ContactChannel live("1700007000", L"1700007000.dat<>実況スレ (1)\n",
                      L"名無し<>sage<>2024/09/10(火) 07:22:21.16 ID:AAAA0000<> 最初の書き込み <>実況スレ\n", 60, folder_,
                      kHeight, "browser=\"false\"");
  std::string settings = SavedSettings();
  settings.insert(settings.rfind("</root>"), "<detail><board timeout=\"120000\"/></detail>");
  std::ofstream(folder_ / "QVLPlayer.xml", std::ios::trunc) << settings;
  const std::string held = "/b/subject.txt";
  live.board.Hold(held);
  Start({live.address, "テストチャンネル", live.thread});
  ASSERT_TRUE(ServeEventsUntil([&] { return live.board.Held(held) == 1; }, qvl::testing::kProgramStartDeadline))
      << "the contact board was never asked";
  const std::string window = Window();
  ASSERT_FALSE(window.empty());

  QGuiApplication::clipboard()->setText(QString::fromStdString(clip_.string()));
  EXPECT_TRUE(ServeEventsRepeatingUntil([&] { Key("ctrl+v"); }, [&] { return WindowName().find("日本語.flv") != std::string::npos; }))
      << WindowName();
  EXPECT_EQ(live.board.Held(held), 1);
  std::set<std::string> before;
  for (const auto& [id, title] : xdotool_.Windows(pid_)) before.insert(id);
  xdotool_.Run("windowactivate --sync " + window);
  xdotool_.Run("mousemove --window " + window + " " + std::to_string(kWidth / 2) + " " + std::to_string(kHeight / 2) +
               " click 3");
  std::string menu;
  EXPECT_TRUE(ServeEventsUntil([&] {
    for (const auto& [id, title] : xdotool_.Windows(pid_))
      if (!before.contains(id)) menu = id;
    return !menu.empty();
  })) << "no menu";
  EXPECT_EQ(live.board.Held(held), 1) << "the menu came only once the board let go";
  xdotool_.Run("key Escape");

  // Playing the channel again, its board held again: Alt+F4 through the window manager.
  QGuiApplication::clipboard()->setText(QString::fromStdString(live.address));
  EXPECT_TRUE(ServeEventsRepeatingUntil([&] { Key("ctrl+v"); }, [&] { return live.board.Held(held) == 2; }))
      << "held " << live.board.Held(held);
  xdotool_.Run("windowactivate --sync " + window + " key --clearmodifiers alt+F4");
  int status = -1;
  ASSERT_TRUE(ServeEventsUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }))
      << "the program lived on while its board held";
  pid_ = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_GE(live.board.Held(held), 1);
}

// "ページ内検索" from the embedded thread view's Ctrl+F, on an X server of its own where a window
// manager decides focus: each opening brings the window forward with its text box taking what
// the user types (a word, then Enter, which opens an extraction window and closes the search),
// the first opening, one after the window was closed, and one while it was still open behind the
// main window.
TEST_F(PlayerProgram, SearchWindowOfTheThreadViewTakesTheKeysAtEveryOpening) {
  if (const std::string why = qvl::testing::ManagedDesktop::Missing(); !why.empty()) GTEST_SKIP() << why;
  const qvl::testing::ManagedDesktop x(1024, 768, {}, [](const std::function<bool()>& c) { return ServeEventsUntil(c); });
  if (x.Display().empty()) GTEST_SKIP() << "no Xvfb to start";
  ASSERT_EQ(x.Failure(), "");
  const qvl::testing::Xdotool& user = x.User();
  // The thread view under the video, the board bar under it.
  ContactChannel live("1700006000", L"1700006000.dat<>実況スレ (2)\n",
                      L"名無し<>sage<>2024/09/10(火) 07:22:21.16 ID:AAAA0000<> 最初の qvl <>実況スレ\n"
                      L"名無し<>sage<>2024/09/10(火) 07:22:22.16 ID:AAAA0001<> 二番目の qvl <>\n",
                      120, folder_, kHeight + 120, "browser=\"true\" side=\"3\" idealY=\"120\"");
  auto started = qvl::process::Spawn(
      {"env", {"DISPLAY=" + x.Display(), exe_.string(), live.address, "テストチャンネル", live.thread}});
  ASSERT_TRUE(started);
  pid_ = started.pid;
  std::string main;
  ASSERT_TRUE(ServeEventsUntil([&] {
    for (const auto& [id, title] : user.Windows(pid_))
      if (title.find("テストチャンネル") != std::string::npos) main = id;
    return !main.empty();
  }, qvl::testing::kProgramStartDeadline)) << "no main window";
  // With the thread view shown the thread is read at once (no hover over the bar, whose overlay
  // would lie over the view), and the view shows its posts: dark text on its pale page.
  ASSERT_TRUE(ServeEventsUntil([&] { return live.board.Log().CountPath("/b/dat/1700006000.dat") > 0; }))
      << "the contact thread was never read";
  qvl::testing::XcbWindows& screen = x.X();
  ASSERT_TRUE(ServeEventsUntil([&] {
    const auto at = user.Geometry(main);
    return screen.DarkPixels(at.x + 4, at.y + kHeight + 4, kWidth - 8, 100, 100) > 40;
  })) << "no text in the thread view";
  EXPECT_TRUE(qvl::testing::SearchesByKeysAtEveryOpening(user, pid_, main, kWidth / 2, kHeight + 60,
                                                         [](const std::function<bool()>& c) { return ServeEventsUntil(c); }));
  // The three extraction windows, each opened centred on the main window, lie cascaded.
  EXPECT_TRUE(qvl::testing::ExtractionWindowsLieApart(user, screen, pid_, 1024, 768,
                                                      [](const std::function<bool()>& c) { return ServeEventsUntil(c); }));
  // Ended by SIGTERM with three extraction windows open, it exits as its close button would.
  ::kill(pid_, SIGTERM);
  EXPECT_EQ(qvl::testing::ExitWithin(pid_), 0);
  pid_ = -1;
}

// The thread view opened while a channel plays: the window becomes one drawn through OpenGL as
// the view appears, and the video's own surface goes on showing the picture through that.
TEST_F(PlayerProgram, ThreadViewOpenedDuringPlaybackLeavesThePictureDrawing) {
  if (Shell("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is missing";
  // The view hidden at the start, on the left of the video when shown.
  ContactChannel live("1700004000", L"1700004000.dat<>実況スレ (1)\n",
                      L"名無し<>sage<>2024/09/10(火) 07:22:21.16 ID:AAAA0000<> 最初の書き込み <>実況スレ\n", 60, folder_,
                      kHeight, "browser=\"false\" side=\"1\" idealX=\"160\"");
  Start({live.address, "テストチャンネル", live.thread});
  ASSERT_TRUE(ServeEventsUntil([] { return NonBlack(GrabVideo()); }, qvl::testing::kProgramStartDeadline))
      << "no video in the frame";
  ASSERT_TRUE(ServeEventsUntil([&] { return !Still(); })) << "the picture does not move while playing";
  QScreen* screen = QGuiApplication::primaryScreen();
  // The view takes the window's left part: its pale page there; the video keeps the right part.
  auto pageShown = [&] {
    const QImage image = screen->grabWindow(0, kLeft + 20, kTop + kHeight - 80, 100, 60).toImage();
    int pale = 0;
    for (int y = 0; y < image.height(); y += 4)
      for (int x = 0; x < image.width(); x += 4)
        if (qGray(image.pixel(x, y)) > 200) ++pale;
    return pale > 300;
  };
  auto videoPart = [&] { return screen->grabWindow(0, kLeft + kWidth - 120, kTop + 60, 110, 120).toImage(); };
  ASSERT_FALSE(pageShown());
  // Until the view is shown the web engine is not even loaded.
  auto engineLoaded = [&] {
    std::ifstream maps("/proc/" + std::to_string(pid_) + "/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find("libQt6WebEngineCore") != std::string::npos;
  };
  EXPECT_FALSE(engineLoaded());

  // "内蔵BBSブラウザ表示" (the keypad's 5), pressed again only once the view had all the time to
  // show (a second press would hide it).
  bool opened = false;
  for (int press = 0; press < 3 && !opened && Running(); ++press) {
    ASSERT_TRUE(Key("KP_5"));
    opened = ServeEventsUntil([&] { return pageShown(); });
  }
  ASSERT_TRUE(Running()) << "the player ended as the thread view opened";
  EXPECT_TRUE(opened) << "the thread view did not open";
  EXPECT_TRUE(engineLoaded());
  // The post drawn in the page: dark text on it.
  EXPECT_TRUE(ServeEventsUntil([&] {
    const QImage image = screen->grabWindow(0, kLeft + 4, kTop + 4, 150, 80).toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 100) ++dark;
    return dark > 40;
  })) << "no text in the thread view";
  SaveScreen("player-thread-view-opened.png");
  EXPECT_TRUE(ServeEventsUntil([&] { return NonBlack(videoPart()); })) << "the video went black";
  // The picture goes on moving, for a while after the view has appeared.
  for (int look = 0; look < 3; ++look) {
    const QImage first = videoPart();
    EXPECT_TRUE(ServeEventsUntil([&] { return videoPart() != first; })) << "the picture stopped";
  }
  EXPECT_TRUE(Running());
}

// Frames reaching an X server's screen, told by the clip's frame mark under one pixel, read
// through a connection of the watch's own: each change of its grey is a new frame. Waits until
// `wanted` were seen; false when the picture stops short, or the connection fails.
bool FramesKeepComing(qvl::testing::XcbWindows& watch, int x, int y, int wanted,
                      std::chrono::milliseconds deadline = qvl::testing::kWaitDeadline) {
  xcb_connection_t* c = watch.Connection();
  int grey = -100, frames = -1;  // the first grey seen is no change
  const auto end = Clock::now() + deadline;
  while (frames < wanted && Clock::now() < end) {
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, watch.Root(), static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 1, 1, ~0u),
        nullptr);
    if (reply == nullptr) return false;
    const std::uint8_t* pixel = xcb_get_image_data(reply);
    const int now = xcb_get_image_data_length(reply) >= 3 ? (pixel[0] + pixel[1] + pixel[2]) / 3 : 0;
    std::free(reply);
    if (std::abs(now - grey) > 8) {
      grey = now;
      ++frames;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return frames >= wanted;
}

// The GL's own scaling, which every user with a hardware GL runs, started on the X server where
// a player that scaled on the CPU has just played, as the live benchmark starts them: an X
// server of its own, whose only clients are each player and the watch on its screen, so that it
// is left with none between two players; it must not refuse the next ones then. Each player
// draws frame after frame, and so does a second one of the GL's kind after it.
TEST_F(PlayerProgram, GlScalingAfterCpuScalingOnOneServerDrawsFrameAfterFrame) {
  qvl::testing::PrivateXServer server(1024, 768);
  if (server.Display().empty()) GTEST_SKIP() << "no Xvfb to start";
  ContactChannel live("1700005000", L"1700005000.dat<>実況スレ (1)\n",
                      L"名無し<>sage<>2024/09/10(火) 07:22:21.16 ID:AAAA0000<> 最初の書き込み <>実況スレ\n", 120, folder_,
                      kHeight, "bbs=\"true\"", true);
  for (const std::string scaling : {"cpu", "gpu", "gpu"}) {
    // At once, as the benchmark's watch: the server has just lost its last client.
    qvl::testing::XcbWindows watch(server.Display());
    ASSERT_TRUE(watch.Ok()) << scaling << ": the X server refused a client after the player before";
    auto started = qvl::process::Spawn({"env",
                                        {"DISPLAY=" + server.Display(), "QVL_VIDEO_SCALING=" + scaling, exe_.string(),
                                         live.address, "テストチャンネル", live.thread}});
    ASSERT_TRUE(started);
    pid_ = started.pid;
    // Inside the mark, the top left corner of the picture, from the program's start.
    EXPECT_TRUE(FramesKeepComing(watch, kLeft + 8, kTop + 8, 40, qvl::testing::kProgramStartDeadline))
        << scaling << ": the picture stopped";
    EXPECT_TRUE(Running()) << scaling;
    ::kill(pid_, SIGTERM);
    EXPECT_EQ(qvl::testing::ExitWithin(pid_), 0) << scaling;
    pid_ = -1;
  }
}

// The greys of a row of an X server's screen, read through the watch's own connection; empty
// when the connection fails.
std::vector<int> ScreenRow(qvl::testing::XcbWindows& watch, int x, int y, int width) {
  xcb_connection_t* c = watch.Connection();
  xcb_get_image_reply_t* reply = xcb_get_image_reply(
      c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, watch.Root(), static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                       static_cast<std::uint16_t>(width), 1, ~0u),
      nullptr);
  std::vector<int> greys;
  if (reply == nullptr) return greys;
  const std::uint8_t* pixels = xcb_get_image_data(reply);
  const int length = xcb_get_image_data_length(reply);
  for (int at = 0; at + 2 < length && static_cast<int>(greys.size()) < width; at += 4)
    greys.push_back((pixels[at] + pixels[at + 1] + pixels[at + 2]) / 3);
  std::free(reply);
  return greys;
}

// Under a window manager, the window sized as soon as it is mapped, as the user's desktop may
// size it: before the first frame comes (the channel held inside its first picture until the
// window has its new size), with the first frame, or after frames showed. Whatever the order,
// every start puts frame after frame on the screen, laid out at the new size.
TEST_F(PlayerProgram, EveryStartDrawsItsFramesWhereverItsWindowIsSizedInTheStart) {
  if (const std::string why = qvl::testing::ManagedDesktop::Missing(); !why.empty()) GTEST_SKIP() << why;
  // The window manager a user has, its home ours so that it reads no one's settings.
  const qvl::testing::ManagedDesktop server(1280, 800, dir_.path(),
                                            [](const std::function<bool()>& c) { return ServeEventsUntil(c); });
  if (server.Display().empty()) GTEST_SKIP() << "no Xvfb to start";
  ASSERT_EQ(server.Failure(), "");
  qvl::testing::XcbWindows& watch = server.X();
  const qvl::testing::Xdotool& xdotool = server.User();
  auto xdo = [&](const std::string& arguments) { return xdotool.Run(arguments); };
  // The player's own window on the screen as the server has it (inside the manager's frame).
  auto geometry = [&](const std::string& window) {
    xcb_connection_t* c = watch.Connection();
    const auto id = static_cast<xcb_window_t>(std::stoul(window));
    xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    xcb_translate_coordinates_reply_t* at =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, watch.Root(), 0, 0), nullptr);
    const QRect rect = size != nullptr && at != nullptr ? QRect(at->dst_x, at->dst_y, size->width, size->height) : QRect();
    std::free(size);
    std::free(at);
    return rect;
  };
  // A top-level window the manager took on: it has set the window's state.
  auto managed = [&](const std::string& window) {
    xcb_connection_t* c = watch.Connection();
    xcb_get_property_reply_t* state = xcb_get_property_reply(
        c, xcb_get_property(c, 0, static_cast<xcb_window_t>(std::stoul(window)), watch.Atom("WM_STATE"), XCB_ATOM_ANY, 0, 1),
        nullptr);
    const bool has = state != nullptr && xcb_get_property_value_length(state) > 0;
    std::free(state);
    return has;
  };
  const fs::path made = qvl::testing::MakeFlv({.seconds = 30, .size = "320x240", .frameMark = true});
  ASSERT_FALSE(made.empty());
  const fs::path file = dir_ / "動画" / "印付き.flv";
  fs::copy_file(made, file);
  const auto live = qvl::testing::MakeLiveStream(qvl::testing::ReadFileBytes(made), 0);
  std::size_t insideTheFirstPicture = SIZE_MAX;
  for (const auto& tag : qvl::testing::ParseFlvTags(live)) {
    if (tag.IsVideoKeyframe()) {
      insideTheFirstPicture = tag.offset + 16;
      break;
    }
  }
  ASSERT_NE(insideTheFirstPicture, SIZE_MAX);
  enum class Sized { AtTheMapping, BeforeTheFirstFrame, WhileTheFirstFrameIsAwaited, WithTheFirstFrame, AfterFrames };
  const struct {
    const char* name;
    bool channel;
    Sized sized;
  } starts[] = {
      {"a file sized as it is mapped", false, Sized::AtTheMapping},
      {"a file sized after its frames showed", false, Sized::AfterFrames},
      {"a channel sized as it is mapped, before its first frame", true, Sized::BeforeTheFirstFrame},
      {"a channel sized while its first frame is awaited", true, Sized::WhileTheFirstFrameIsAwaited},
      {"a channel sized with its first frame", true, Sized::WithTheFirstFrame},
      {"a channel sized after its frames showed", true, Sized::AfterFrames},
  };
  const QSize sized(960, 576);
  // Each start from the first placement, not from the one the start before saved.
  const std::string settings = SavedSettings();
  for (const auto& s : starts) {
    std::ofstream(folder_ / "QVLPlayer.xml") << settings;
    qvl::testing::StandInNode node;
    std::string address = file.string();
    if (s.channel) {
      qvl::testing::StandInNode::Channel channel;
      channel.stream = live;
      channel.bytesPerSecond = live.size() / 30 + 1;
      if (s.sized != Sized::AfterFrames) channel.stallAfter = insideTheFirstPicture;
      const std::string id = "C4563F11FB63DAC1474E3D95570D570A";
      node.AddChannel(id, channel);
      address = "http://" + node.HostPort() + "/pls/" + id + "?tip=127.0.0.1:7144";
    }
    auto started = qvl::process::Spawn({"env", {"DISPLAY=" + server.Display(), exe_.string(), address}});
    ASSERT_TRUE(started) << s.name;
    pid_ = started.pid;
    // The main window: the largest of the player's windows that the window manager manages (the
    // video's own window inside it carries the player's name too; the caption buttons' box is smaller).
    std::string window;
    ServeEventsUntil([&] {
      int largest = 0;
      for (const auto& [id, title] : xdotool.Windows(pid_)) {
        const QRect at = geometry(id);
        if (managed(id) && at.width() * at.height() > largest) {
          largest = at.width() * at.height();
          window = id;
        }
      }
      return largest > 0;
    }, qvl::testing::kProgramStartDeadline);
    ASSERT_FALSE(window.empty()) << s.name << ": the window never showed";
    if (s.sized == Sized::AfterFrames) {
      // At its first size the picture fills the frame: the mark in its top left corner.
      const QRect first = geometry(window);
      EXPECT_TRUE(FramesKeepComing(watch, first.x() + 8, first.y() + 8, 10))
          << s.name << ": no frames before the window was sized";
    }
    if (s.sized == Sized::WhileTheFirstFrameIsAwaited) {
      EXPECT_TRUE(ServeEventsUntil([&] { return node.Stalled() == 1; })) << s.name << ": the channel was never asked for";
    }
    if (s.sized == Sized::WithTheFirstFrame) node.Release();
    xdo("windowsize " + window + " " + std::to_string(sized.width()) + " " + std::to_string(sized.height()) +
        " windowmove " + window + " 0 0");
    QRect now;
    EXPECT_TRUE(ServeEventsUntil([&] { return (now = geometry(window)).size() == sized; })) << s.name << ": never sized";
    // The channel held inside its first picture: no frame came before the new size.
    if (s.sized == Sized::BeforeTheFirstFrame || s.sized == Sized::WhileTheFirstFrameIsAwaited) node.Release();
    // The picture, of the video's own aspect, stands at the top of the frame, in the middle, its
    // mark on its left: it reaches well beyond the first size's 320 pixels, read so for half a
    // second, many frames (a flip of the surface's old size may show a passing layout for a frame).
    int left = -1;
    Clock::time_point since{};
    const bool laidOut = ServeEventsUntil([&] {
      const std::vector<int> row = ScreenRow(watch, now.x(), now.y() + 8, now.width());
      int first = -1, beyond = 0;
      for (int x = 0; x < static_cast<int>(row.size()); ++x) {
        if (row[x] > 24 && first < 0) first = x;
        if (row[x] > 24 && first >= 0 && x > first + 400) ++beyond;
      }
      // The mark's edge, blended with the black beside it, moves a pixel or two with its grey.
      if (beyond <= 20 || left < 0 || std::abs(first - left) > 3) {
        since = Clock::now();
        left = beyond > 20 ? first : -1;
      }
      return left >= 0 && Clock::now() - since >= std::chrono::milliseconds(500);
    });
    EXPECT_TRUE(laidOut) << s.name << ": no picture at the new size";
    if (laidOut) {
      EXPECT_TRUE(FramesKeepComing(watch, now.x() + left + 6, now.y() + 8, 20))
          << s.name << ": the picture stopped";
    }
    EXPECT_TRUE(Running()) << s.name;
    ::kill(pid_, SIGTERM);
    EXPECT_EQ(qvl::testing::ExitWithin(pid_), 0) << s.name;
    pid_ = -1;
  }
}

}  // namespace
