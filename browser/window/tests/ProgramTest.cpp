#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <functional>
#include <fstream>
#include <sstream>
#include <thread>

#include "browser/settings/BoardBrowserConfig.h"
#include "utl/Mlang.h"
#include "platform/process/Spawn.h"
#include "testing/board/BoardServer.h"
#include "testing/desktop/CommandOutput.h"
#include "testing/desktop/PrivateWindowManager.h"
#include "testing/desktop/PrivateXServer.h"
#include "testing/desktop/SearchKeys.h"
#include "testing/desktop/Xdotool.h"
#include "testing/main/TempDir.h"
#include "testing/main/WaitFor.h"

namespace program_test {

namespace fs = std::filesystem;

std::string Sjis(const std::wstring& t) { return Mlang::GetInstance().FromWide(t, 932); }

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int ReadProbe(const fs::path& probe) {
  std::ifstream in(probe);
  int count = -1;
  in >> count;
  return count;
}

using qvl::testing::WaitFor;
// The program starts its web engine first: on a loaded machine that takes longer than most waits.
constexpr auto kProgramStart = qvl::testing::kProgramStartDeadline;

// A board of one thread of twelve posts, and a copy of a program beside its skins in a
// Japanese-named folder, so its settings go there.
struct Program : ::testing::Test {
  qvl::testing::TempDir temp;
  fs::path folder = temp.path() / fs::path(u8"掲示板ブラウザ");
  qvl::testing::BoardServer server;
  qvl::process::SpawnResult child;

  void SetUp() override {
    server.SetFile("/b/SETTING.TXT", Sjis(L"BBS_TITLE=板\n"));
    server.SetFile("/b/subject.txt", Sjis(L"1700000000.dat<>スレ (12)\n"));
    std::string dat;
    for (int n = 1; n <= 12; ++n)
      dat += Sjis(L"名無し<>sage<>2024/09/10(火) 07:22:22.16 ID:AB<> 本文 <>" + std::wstring(n == 1 ? L"スレ" : L"")) + "\n";
    server.SetFile("/b/dat/1700000000.dat", dat);
    fs::create_directories(folder);
    const char* source = std::getenv("QVL_SOURCE_DIR");
    fs::copy(fs::path(source ? source : ".") / "board" / "skin", folder / "skin", fs::copy_options::recursive);
  }
  void TearDown() override {
    if (child) {
      ::kill(child.pid, SIGTERM);
      qvl::process::WaitForExit(child.pid);
    }
  }
  // environment: variables the program starts with beyond ours ("NAME=value").
  void Start(const char* program, std::vector<std::string> environment = {}) {
    fs::copy_file(program, folder / "QVLBrowser");
    std::vector<std::string> arguments = std::move(environment);
    arguments.push_back((folder / "QVLBrowser").string());
    arguments.push_back(server.Url("/test/read.cgi/b/1700000000/"));
    child = qvl::process::Spawn({"env", arguments, {}});
    ASSERT_TRUE(child) << child.error;
  }
  std::wstring Thread() const { return server.WideUrl("/test/read.cgi/b/1700000000/"); }
};

// The program as a user starts it: its one argument is the thread to show. The settings beside it
// choose a skin of a Japanese name, marked so its page can be told.
TEST_F(Program, StartedWithAThreadAddressShowsEveryPost) {
  fs::copy(folder / "skin" / "default", folder / "skin" / "和風");
  std::string header = ReadText(folder / "skin" / "和風" / "Header.html");
  header.insert(header.find("<head>") + 6, "<meta name=\"qvl-skin\" content=\"和風スキン\">");
  std::ofstream(folder / "skin" / "和風" / "Header.html", std::ios::binary | std::ios::trunc) << header;
  std::ofstream(folder / "QVLBrowser.xml")
      << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><skin><thread skin=\"和風\"/></skin></root>\n";
  const fs::path probe = folder / "probe.txt";
  setenv("QVLBROWSER_PROBE", probe.c_str(), 1);
  Start(QVL_BROWSER_PROBE_EXE);
  unsetenv("QVLBROWSER_PROBE");
  ASSERT_TRUE(WaitFor([&] { return ReadProbe(probe) == 12; }, kProgramStart)) << ReadProbe(probe);
  const std::string html = ReadText(folder / "probe.txt.html");
  EXPECT_NE(html.find("本文"), std::string::npos);
  EXPECT_NE(html.find("和風スキン"), std::string::npos) << "the skin its settings chose";
}

// Ended by the system as a logout or a kill does: it saves as its close button would.
TEST_F(Program, TermAndHangUpSaveTheSettings) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    fs::remove(folder / "QVLBrowser");
    fs::remove(folder / "QVLBrowser.xml");
    server.Log().Clear();
    Start(QVL_BROWSER_EXE);
    // Once the thread is asked for, it is in the thread history.
    ASSERT_TRUE(WaitFor([&] { return server.Log().CountPath("/b/dat/1700000000.dat") > 0; }, kProgramStart));
    ::kill(child.pid, signal);
    EXPECT_EQ(qvl::process::WaitForExit(child.pid).value_or(-1), 0);
    child = {};
    sl::BoardBrowserConfig saved;
    sl::BoardBrowserConfig::Load(folder, saved);
    ASSERT_FALSE(saved.detail.board.threads.empty());
    EXPECT_EQ(saved.detail.board.threads.front().url, Thread());
  }
}

// "ページ内検索" opened with Ctrl+F in the thread view, on an X server where a window manager
// decides focus: each opening brings the window forward with its text box taking what the user
// types (a word, then Enter, which opens an extraction window and closes the search), the first
// opening, one after the window was closed, and one while it was still open behind the main window.
TEST_F(Program, SearchWindowTakesTheKeysAtEveryOpening) {
  if (qvl::testing::CommandOutput("command -v xdotool").empty() || qvl::testing::CommandOutput("command -v openbox").empty())
    GTEST_SKIP() << "xdotool or openbox is missing";
  const qvl::testing::PrivateXServer x;
  if (x.Display().empty()) GTEST_SKIP() << "no Xvfb";
  const qvl::testing::PrivateWindowManager manager(x.Display());
  ASSERT_TRUE(WaitFor([&] { return manager.Managing(); })) << "openbox never managed the screen";
  const qvl::testing::Xdotool user(x.Display());
  std::string dat;
  for (int n = 1; n <= 12; ++n)
    dat += Sjis(L"名無し<>sage<>2024/09/10(火) 07:22:22.16 ID:AB<> 本文 qvl" + std::to_wstring(n) + L" <>" +
                std::wstring(n == 1 ? L"スレ" : L"")) +
           "\n";
  server.SetFile("/b/dat/1700000000.dat", dat);
  const fs::path probe = folder / "probe.txt";
  Start(QVL_BROWSER_PROBE_EXE, {"DISPLAY=" + x.Display(), "QT_QPA_PLATFORM=xcb", "QVLBROWSER_PROBE=" + probe.string(),
                                "QVLBROWSER_PROBE_PAGE=0"});
  ASSERT_TRUE(WaitFor([&] { return ReadProbe(probe) == 12; })) << ReadProbe(probe);
  std::string main;
  ASSERT_TRUE(WaitFor([&] {
    for (const auto& [id, title] : user.Windows(child.pid))
      if (title.find("QVLBrowser") != std::string::npos) main = id;
    return !main.empty();
  }));
  const auto size = user.Geometry(main);
  // Into the first posts, clear of the search window, which opens over the middle.
  EXPECT_TRUE(qvl::testing::SearchesByKeysAtEveryOpening(user, child.pid, main, size.width / 2, size.height / 5,
                                                         [](const std::function<bool()>& c) { return WaitFor(c); }));
  // Ended while its X server is still there (how it ends is the signal tests' business).
  ::kill(child.pid, SIGTERM);
  qvl::process::WaitForExit(child.pid);
  child = {};
}

}  // namespace program_test
