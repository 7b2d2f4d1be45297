#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "browser/settings/BoardBrowserConfig.h"
#include "utl/Mlang.h"
#include "platform/process/Spawn.h"
#include "testing/board/BoardServer.h"
#include "testing/desktop/DialogButtons.h"
#include "testing/desktop/FocusRound.h"
#include "testing/desktop/ManagedDesktop.h"
#include "testing/desktop/SearchKeys.h"
#include "testing/desktop/ScreenEdges.h"
#include "testing/desktop/XcbWindows.h"
#include "testing/desktop/Xdotool.h"
#include "testing/main/TempDir.h"
#include "testing/main/WaitFor.h"
#include "testing/main/ProgramCopy.h"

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
    qvl::testing::CopyProgram(program, folder / "QVLBrowser");
    std::vector<std::string> arguments = std::move(environment);
    arguments.push_back((folder / "QVLBrowser").string());
    arguments.push_back(server.Url("/test/read.cgi/b/1700000000/"));
    child = qvl::process::Spawn({"env", arguments, {}});
    ASSERT_TRUE(child) << child.error;
  }
  std::wstring Thread() const { return server.WideUrl("/test/read.cgi/b/1700000000/"); }
  // The program ended by the signal as the system ends it: exit code 0 and the thread in the
  // thread history it saved; what it saved.
  sl::BoardBrowserConfig EndBy(int signal) {
    ::kill(child.pid, signal);
    EXPECT_EQ(qvl::process::WaitForExit(child.pid).value_or(-1), 0);
    child = {};
    sl::BoardBrowserConfig saved;
    sl::BoardBrowserConfig::Load(folder, saved);
    EXPECT_FALSE(saved.detail.board.threads.empty());
    if (!saved.detail.board.threads.empty()) {
      EXPECT_EQ(saved.detail.board.threads.front().url, Thread());
    }
    return saved;
  }

  // An X server of the test's own with a window manager on it (focus is the manager's business)
  // and the user's keys and pointer there; why not, when one cannot be had.
  std::optional<qvl::testing::ManagedDesktop> desktop;
  std::string OpenScreen() {
    if (std::string why = qvl::testing::ManagedDesktop::Missing(); !why.empty()) return why;
    desktop.emplace(1024, 768);
    if (desktop->Display().empty()) return "no Xvfb";
    return {};
  }
  // The program on that screen with a word to find in every post ("qvl1" ... "qvl12", then the
  // word alone until it is there `words` times); main is its main window once the thread's posts
  // are shown.
  void StartOnScreen(std::string& main, int words = 1) {
    ASSERT_EQ(desktop->Failure(), "");
    std::string dat;
    for (int n = 1; n <= 12; ++n) {
      std::wstring text = L"本文 qvl" + std::to_wstring(n);
      for (int word = 1; word < words; ++word) text += L" qvl";
      dat += Sjis(L"名無し<>sage<>2024/09/10(火) 07:22:22.16 ID:AB<> " + text + L" <>" + std::wstring(n == 1 ? L"スレ" : L"")) +
             "\n";
    }
    server.SetFile("/b/dat/1700000000.dat", dat);
    const fs::path probe = folder / "probe.txt";
    fs::remove(probe);
    ASSERT_NO_FATAL_FAILURE(Start(QVL_BROWSER_PROBE_EXE, {"DISPLAY=" + desktop->Display(), "QT_QPA_PLATFORM=xcb",
                                                          "QVLBROWSER_PROBE=" + probe.string(), "QVLBROWSER_PROBE_PAGE=0"}));
    ASSERT_TRUE(WaitFor([&] { return ReadProbe(probe) == 12; }, kProgramStart)) << ReadProbe(probe);
    ASSERT_TRUE(WaitFor([&] {
      for (const auto& [id, title] : desktop->User().Windows(child.pid))
        if (title.find("QVLBrowser") != std::string::npos) main = id;
      return !main.empty();
    }));
  }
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
    EndBy(signal);
  }
}

// "ページ内検索" opened with Ctrl+F in the thread view, on an X server where a window manager
// decides focus: each opening brings the window forward with its text box taking what the user
// types (a word, then Enter, which opens an extraction window and closes the search), the first
// opening, one after the window was closed, and one while it was still open behind the main window.
// Ended by SIGTERM with three extraction windows open, it exits and saves as its close button would.
TEST_F(Program, SearchWindowTakesTheKeysAtEveryOpening) {
  if (const std::string why = OpenScreen(); !why.empty()) GTEST_SKIP() << why;
  const qvl::testing::Xdotool& user = desktop->User();
  std::string main;
  ASSERT_NO_FATAL_FAILURE(StartOnScreen(main));
  const auto size = user.Geometry(main);
  // Into the first posts, clear of the search window, which opens over the middle.
  EXPECT_TRUE(qvl::testing::SearchesByKeysAtEveryOpening(user, child.pid, main, size.width / 2, size.height / 5,
                                                         [](const std::function<bool()>& c) { return WaitFor(c); }));
  // The three extraction windows, each opened centred on the main window, lie cascaded.
  qvl::testing::XcbWindows& screen = desktop->X();
  EXPECT_TRUE(qvl::testing::ExtractionWindowsLieApart(user, screen, child.pid, 1024, 768,
                                                      [](const std::function<bool()>& c) { return WaitFor(c); }));
  EndBy(SIGTERM);
}

// SIGTERM while an extraction window and the search window are open ends the program as its
// close button does: exit code 0, the thread in the history and the sizes those windows had
// saved. Three times: once both windows are up (the search window widened by the user before its
// Enter opened the extraction window, which the user sized, then the search opened again; the
// marking of its thousands of words, a step at a time, mostly still under way), once as the
// extraction window shows, and once right after the Enter that makes it.
TEST_F(Program, TermWithAnExtractionAndTheSearchWindowOpenSavesTheirSizes) {
  if (const std::string why = OpenScreen(); !why.empty()) GTEST_SKIP() << why;
  const qvl::testing::Xdotool& user = desktop->User();
  const struct {
    const char* name;
    bool sized;  // the user sizes both windows, and the search is open again
    bool shown;  // the extraction window shows before the signal
  } cases[] = {{"both windows up", true, true}, {"as the extraction window shows", false, true}, {"with the Enter", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(folder / "QVLBrowser");
    fs::remove(folder / "QVLBrowser.xml");
    std::string main;
    ASSERT_NO_FATAL_FAILURE(StartOnScreen(main, 500));
    const auto size = user.Geometry(main);
    const auto search = [&] {
      user.ActivateAndClick(main, size.width / 2, size.height / 5);
      user.Run("key --clearmodifiers ctrl+f");
      return WaitFor([&] { return user.ActiveTitle() == "ページ内検索"; });
    };
    ASSERT_TRUE(search()) << user.ActiveTitle();
    if (c.sized) {
      const std::string window = user.Run("getactivewindow");
      user.Run("windowsize " + window + " 460 " + std::to_string(user.Geometry(window).height));
      ASSERT_TRUE(WaitFor([&] { return user.Geometry(window).width == 460; }));
    }
    // The keys after the resize: the program has had it by the time they open the extraction.
    user.Run("type --delay 30 qvl");
    user.Run("key Return");
    std::string extract;
    if (c.shown) {
      ASSERT_TRUE(WaitFor([&] {
        for (const auto& [id, title] : user.Windows(child.pid))
          if (title.rfind("抽出", 0) == 0) extract = id;
        return !extract.empty();
      })) << "no extraction window";
    }
    if (c.sized) {
      user.Run("windowsize " + extract + " 520 340");
      ASSERT_TRUE(WaitFor([&] {
        const auto at = user.Geometry(extract);
        return at.width == 520 && at.height == 340;
      }));
      // Opened again after that resize, so the program has had it too.
      ASSERT_TRUE(search()) << user.ActiveTitle();
    }
    const sl::BoardBrowserConfig saved = EndBy(SIGTERM);
    if (c.sized) {
      EXPECT_EQ(saved.extractDialog.width, 520);
      EXPECT_EQ(saved.extractDialog.height, 340);
      EXPECT_EQ(saved.searchDialog.width, 460);
    }
  }
}

// The program on the screen with a board time-out far beyond the common wait, so that only letting
// go of a held request can show what is asked next in time; the title of its main window.
struct HeldServer : Program {
  std::string main;
  fs::path probe = folder / "probe.txt";
  std::string StartHeld() {
    if (std::string why = OpenScreen(); !why.empty()) return why;
    std::ofstream(folder / "QVLBrowser.xml")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><detail><board timeout=\"120000\"/></detail></root>\n";
    server.SetFile("/b/subject.txt", Sjis(L"1700000000.dat<>スレ (12)\n1700000100.dat<>次スレ (1)\n1700000200.dat<>三スレ (3)\n"));
    std::string c;
    for (int n = 1; n <= 3; ++n)
      c += Sjis(L"名無し<>sage<>2024/09/10(火) 07:22:22.16 ID:CD<> 三 <>" + std::wstring(n == 1 ? L"三スレ" : L"")) + "\n";
    server.SetFile("/b/dat/1700000200.dat", c);
    server.SetFile("/b/dat/1700000100.dat", Sjis(L"名無し<>sage<>2024/09/10(火) 07:22:22.16 ID:EF<> 次 <>次スレ\n"));
    server.SetFile("/s/SETTING.TXT", Sjis(L"BBS_TITLE=別板\n"));
    server.SetFile("/s/subject.txt", Sjis(L"1800000000.dat<>別スレ (1)\n"));
    server.SetFile("/s/dat/1800000000.dat", Sjis(L"名無し<>sage<>2024/09/10(火) 07:22:22.16 ID:GH<> 別 <>別スレ\n"));
    return {};
  }
  std::string Title() const {
    for (const auto& [id, title] : desktop->User().Windows(child.pid))
      if (id == main) return title;
    return {};
  }
  // As typed into the address bar.
  void OpenAddress(const std::string& path) {
    std::ofstream(probe.string() + ".open", std::ios::trunc) << server.Url(path) << '\n';
    ::kill(child.pid, SIGUSR1);
  }
  void Key(const std::string& key) {
    desktop->User().Run("windowactivate --sync " + main);
    desktop->User().Run("key --clearmodifiers " + key);
  }
  std::size_t Asked(const std::string& path) { return server.Log().CountPath(path); }
  // The program's window whose title starts so; none while there is none.
  std::string WindowTitled(const std::string& start) const {
    for (const auto& [id, title] : desktop->User().Windows(child.pid))
      if (title.rfind(start, 0) == 0) return id;
    return {};
  }
  // Opens スレッド選択 from the tool bar; its window, none when it did not show.
  std::string OpenThreadList();
};

// Read スレA, then スレB whose server takes the request and answers never (or late), then back to
// スレA or on to スレC: that one shows within the common wait, long before B's time-out, while B's
// server still holds its answer, and the title speaks of it; B's late answer never shows.
TEST_F(HeldServer, AThreadAskedWhileAnotherWaitsOnItsServerShowsAtOnce) {
  if (const std::string why = StartHeld(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_NO_FATAL_FAILURE(StartOnScreen(main));
  const std::string a = "/test/read.cgi/b/1700000000/";
  const std::string c = "/test/read.cgi/b/1700000200/";
  const struct {
    const char* name;
    std::string b, held;
    bool late;
    std::string next;
    int posts;
    const char* title;
  } cases[] = {
      {"another board silent, back to A", "/test/read.cgi/s/1800000000/", "/s/SETTING.TXT", false, a, 12, "】 スレ"},
      {"another board late, on to C", "/test/read.cgi/s/1800000000/", "/s/SETTING.TXT", true, c, 3, "】 三スレ"},
      {"the same board silent, back to C", "/test/read.cgi/b/1700000100/", "/b/dat/1700000100.dat", false, c, 3, "】 三スレ"},
      {"the same board late, on to A", "/test/read.cgi/b/1700000100/", "/b/dat/1700000100.dat", true, a, 12, "】 スレ"},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    server.Hold(t.held);
    OpenAddress(t.b);
    ASSERT_TRUE(WaitFor([&] { return server.Held(t.held) == 1; }));
    OpenAddress(t.next);
    ASSERT_TRUE(WaitFor([&] { return ReadProbe(probe) == t.posts && Title().find(t.title) != std::string::npos; }))
        << ReadProbe(probe) << " posts, titled " << Title();
    EXPECT_EQ(server.Held(t.held), 1) << "shown only once B's server let go";
    server.Release(t.held);
    ASSERT_TRUE(WaitFor([&] { return server.Held(t.held) == 0; }));
    if (t.late) {
      // A reload of what shows, after B's answer came: still this thread.
      const std::string dat = t.next == a ? "/b/dat/1700000000.dat" : "/b/dat/1700000200.dat";
      const std::size_t asked = Asked(dat);
      Key("F5");
      ASSERT_TRUE(WaitFor([&] { return Asked(dat) > asked; }));
    }
    EXPECT_EQ(ReadProbe(probe), t.posts);
    EXPECT_NE(Title().find(t.title), std::string::npos) << Title();
  }
  EndBy(SIGTERM);
}

// During a reload whose server holds its answer: a right-click on the page shows its menu while
// the hold stays, F5 pressed again asks nothing more, and Alt+F4 ends the program at once.
TEST_F(HeldServer, AHeldReloadHoldsNeitherTheMenuNorASecondRequestNorTheEnd) {
  if (const std::string why = StartHeld(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_NO_FATAL_FAILURE(StartOnScreen(main));
  const std::string dat = "/b/dat/1700000000.dat";
  const std::size_t before = Asked(dat);
  server.Hold(dat);
  Key("F5");
  ASSERT_TRUE(WaitFor([&] { return server.Held(dat) == 1; }));
  Key("F5");
  const auto size = desktop->User().Geometry(main);
  std::set<std::string> windows;
  for (const auto& [id, title] : desktop->User().Windows(child.pid)) windows.insert(id);
  desktop->User().Run("mousemove --window " + main + " " + std::to_string(size.width / 2) + " " + std::to_string(size.height / 3) +
            " click 3");
  std::string menu;
  ASSERT_TRUE(WaitFor([&] {
    for (const auto& [id, title] : desktop->User().Windows(child.pid))
      if (!windows.contains(id)) menu = id;
    return !menu.empty();
  })) << "no menu";
  EXPECT_EQ(server.Held(dat), 1) << "the menu came only once the reload ended";
  desktop->User().Run("key Escape");
  // A post more, so the held answer shows when it comes.
  server.AppendFile(dat, Sjis(L"名無し<>sage<>2024/09/10(火) 07:22:22.16 ID:AB<> 本文 qvl13 <>\n"));
  server.Release(dat);
  ASSERT_TRUE(WaitFor([&] { return ReadProbe(probe) == 13; })) << ReadProbe(probe);
  // A second request would have gone right after that answer, before this one.
  server.Hold(dat);
  Key("F5");
  ASSERT_TRUE(WaitFor([&] { return server.Held(dat) == 1; }));
  EXPECT_EQ(Asked(dat), before + 2) << "the F5 pressed during the held reload asked again";

  Key("alt+F4");
  int status = -1;
  ASSERT_TRUE(WaitFor([&] { return ::waitpid(child.pid, &status, WNOHANG) == child.pid; }))
      << "the program lived on while the load was held";
  child = {};
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(server.Held(dat), 1);
}

// Where the tool bar's buttons are drawn along the top of the window's client area, left to right:
// the centres of what is not the window's ground across the middle of the first band of rows
// from the top that cross at least `count` things (the address bar's text lies below); none while
// they are not drawn.
std::vector<std::pair<int, int>> ToolBarButtons(qvl::testing::XcbWindows& x, const qvl::RECT& client, int count) {
  const int width = client.Width();
  const int band = std::min<int>(120, client.Height());
  const std::vector<std::uint32_t> pixels = x.Pixels(client.left, client.top, width, band);
  if (width <= 2 || pixels.size() != static_cast<std::size_t>(width * band)) return {};
  const auto runsOf = [&](int row) {
    const auto at = [&](int column) { return pixels[static_cast<std::size_t>(row * width + column)]; };
    const std::uint32_t ground = at(width - 2);  // the bar's empty right end
    std::vector<std::pair<int, int>> runs;
    for (int column = 1; column + 1 < width; ++column) {
      if (at(column) == ground) continue;
      // An icon's own gaps are narrower than the room between two buttons.
      if (!runs.empty() && column - runs.back().second <= 4) runs.back().second = column;
      else runs.emplace_back(column, column);
    }
    return runs;
  };
  int first = 1;
  while (first < band && static_cast<int>(runsOf(first).size()) < count) ++first;
  int last = first;
  while (last + 1 < band && static_cast<int>(runsOf(last + 1).size()) >= count) ++last;
  if (first >= band) return {};
  const int middle = (first + last) / 2;
  std::vector<std::pair<int, int>> centres;
  for (const auto& [left, right] : runsOf(middle))
    centres.emplace_back(static_cast<int>(client.left) + (left + right) / 2, static_cast<int>(client.top) + middle);
  return centres;
}

std::string Text(const qvl::RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," + std::to_string(r.bottom);
}

// "オプション..." from the tool bar's "オプション" of the program's main window, as the pointer
// opens it: the dialog's window, or empty and why.
std::string OptionsFromTheToolBar(qvl::testing::XcbWindows& x, const qvl::testing::Xdotool& user, pid_t pid,
                                  const std::string& main, bool scaled, std::string& why) {
  const auto windowTitled = [&](const std::string& start) {
    for (const auto& [id, title] : user.Windows(pid))
      if (title.rfind(start, 0) == 0) return id;
    return std::string();
  };
  // "オプション" is the last of the seven buttons (更新's drop-down arrow stands apart from its
  // icon); its own drop-down ends with "オプション...".
  std::string options;
  // Its drop-down's last item, once the drop-down shows (a window more); a click the program
  // missed is clicked again within the common deadline, where the button is then (the window
  // may have moved meanwhile).
  for (int click = 0; click < 3 && options.empty(); ++click) {
    std::set<std::string> before;
    bool bar = true;
    const auto clickButton = [&] {
      user.Run("windowactivate --sync " + main);
      std::vector<std::pair<int, int>> buttons;
      // Read the same twice: the bar is drawn.
      bar = WaitFor([&] {
        const auto seen = ToolBarButtons(x, x.ClientOf(main), 7);
        const bool same = !seen.empty() && seen == buttons;
        buttons = seen;
        return same;
      });
      if (!bar) return;
      before.clear();
      for (const auto& [id, title] : user.Windows(pid)) before.insert(id);
      user.Run("mousemove " + std::to_string(buttons.back().first) + " " + std::to_string(buttons.back().second) +
               " click 1");
    };
    std::string menu;
    const bool dropped = qvl::testing::WaitForRepeating(clickButton, [&] {
      if (!bar) return true;
      for (const auto& [id, title] : user.Windows(pid))
        if (!before.contains(id)) menu = id;
      return !menu.empty();
    });
    if (!bar) {
      why = "no tool bar in sight";
      return {};
    }
    if (!dropped) {
      why = "its drop-down never showed";
      return {};
    }
    // Drawn (its captions dark on it): it takes the click.
    qvl::RECT list;
    if (!WaitFor([&] {
          list = x.ClientOf(menu);
          return list.Height() > 0 && x.DarkPixels(list.left, list.top, list.Width(), list.Height(), 100) > 0;
        }))
      continue;
    user.Run("mousemove " + std::to_string((list.left + list.right) / 2) + " " + std::to_string(list.bottom - (scaled ? 15 : 10)) +
             " click 1");
    // The drop-down goes as it takes the click, and the dialog comes however slowly; one still
    // shown after the common deadline missed it: it is closed and the button clicked again.
    const auto menuShown = [&] {
      for (const auto& [id, title] : user.Windows(pid))
        if (id == menu) return true;
      return false;
    };
    if (WaitFor([&] { return !(options = windowTitled("オプション")).empty() || !menuShown(); }) && options.empty())
      WaitFor([&] { return !(options = windowTitled("オプション")).empty(); });
    else if (options.empty())
      user.Run("key Escape");
  }
  if (options.empty() && why.empty()) why = "it never opened";
  return options;
}

// The first start on a small and on a common screen, at 100 % and at 150 % (Qt's scale, as a
// desktop set larger has it): the main window lies within the screen, and "オプション..." from
// the tool bar's "オプション" opens a dialog within it whose OK is in sight and ends it, saving
// the settings; twice. Started again at 100 %, the window comes back where it was saved.
TEST_F(Program, TheFirstWindowAndTheOptionDialogLieWithinASmallOrACommonScreenAndItsOkSaves) {
  if (const std::string why = qvl::testing::ManagedDesktop::Missing(); !why.empty()) GTEST_SKIP() << why;
  const struct {
    int width, height;
    const char* scale;
  } cases[] = {{640, 480, "1"}, {640, 480, "1.5"}, {1024, 768, "1"}, {1024, 768, "1.5"}};
  for (const auto& c : cases) {
    const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + c.scale;
    SCOPED_TRACE(name);
    fs::remove(folder / "QVLBrowser");
    fs::remove(folder / "QVLBrowser.xml");
    const qvl::testing::ManagedDesktop screen(c.width, c.height);
    ASSERT_EQ(screen.Failure(), "");
    qvl::testing::XcbWindows& x = screen.X();
    const qvl::testing::Xdotool& user = screen.User();
    const bool scaled = std::string(c.scale) != "1";
    const auto start = [&] {
      Start(QVL_BROWSER_EXE, {"DISPLAY=" + screen.Display(), "QT_QPA_PLATFORM=xcb", std::string("QT_SCALE_FACTOR=") + c.scale});
    };
    const auto within = [&](const std::optional<qvl::RECT>& frame) {
      return frame && frame->left >= 0 && frame->top >= 0 && frame->right <= c.width && frame->bottom <= c.height;
    };
    const auto windowTitled = [&](const std::string& start) {
      for (const auto& [id, title] : user.Windows(child.pid))
        if (title.rfind(start, 0) == 0) return id;
      return std::string();
    };
    const auto mainWindow = [&] {
      for (const auto& [id, title] : user.Windows(child.pid))
        if (title.find("QVLBrowser") != std::string::npos && title.rfind("オプション", 0) != 0) return id;
      return std::string();
    };

    ASSERT_NO_FATAL_FAILURE(start());
    std::string main;
    ASSERT_TRUE(WaitFor([&] { return !(main = mainWindow()).empty(); }, kProgramStart)) << "no window";
    std::optional<qvl::RECT> frame;
    EXPECT_TRUE(WaitFor([&] { return within(frame = x.FrameOf(main)); }))
        << "the first window lies at " << (frame ? Text(*frame) : "nowhere");

    for (int opening = 1; opening <= 2; ++opening) {
      SCOPED_TRACE(opening);
      std::string why;
      const std::string options = OptionsFromTheToolBar(x, user, child.pid, main, scaled, why);
      ASSERT_FALSE(options.empty()) << why;
      EXPECT_TRUE(WaitFor([&] { return within(frame = x.FrameOf(options)); }))
          << "it lies at " << (frame ? Text(*frame) : "nowhere");
      fs::remove(folder / "QVLBrowser.xml");
      EXPECT_EQ(qvl::testing::ClickOk(x, user, options,
                                      [&] { return windowTitled("オプション").empty() && fs::exists(folder / "QVLBrowser.xml"); }),
                "");
    }
    const qvl::RECT first = x.ClientOf(main);
    const sl::BoardBrowserConfig saved = EndBy(SIGTERM);
    if (scaled) continue;
    EXPECT_EQ(Text(saved.placement), Text(first)) << "saved elsewhere";
    // Started again: where it was saved, to the pixel.
    fs::remove(folder / "QVLBrowser");
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(WaitFor([&] { return !(main = mainWindow()).empty(); }, kProgramStart)) << "no window";
    qvl::RECT again;
    EXPECT_TRUE(WaitFor([&] { return x.FrameOf(main) && (again = x.ClientOf(main)) == saved.placement; }))
        << Text(again) << " against " << Text(saved.placement);
    EndBy(SIGTERM);
  }
}


// On a small screen, at 100 % and at 150 %, where the option dialog's page scrolls, on a page of
// properties, one of replacement rules and one of skins: the dialog opens with the focus on its
// tree of pages, Tab goes round every stop of the dialog (the page's fields, OK and キャンセル
// once each) back to the tree, and Shift+Tab goes the same round backwards; each opening twice.
TEST_F(Program, TabGoesRoundEveryStopOfTheOptionDialogOnASmallScreenAndShiftTabBack) {
  if (const std::string why = qvl::testing::ManagedDesktop::Missing(); !why.empty()) GTEST_SKIP() << why;
  const struct {
    int page;
    const char* title;
  } pages[] = {{0, "ネットワーク"}, {5, "URL置換"}, {10, "スレッド"}};
  const fs::path trail = temp.path() / "フォーカス.txt";
  for (const char* scale : {"1", "1.5"}) {
    for (const auto& page : pages) {
      SCOPED_TRACE(std::string(page.title) + " at " + scale);
      fs::remove(folder / "QVLBrowser");
      std::ofstream(folder / "QVLBrowser.xml", std::ios::trunc)
          << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><option><select option=\"" << page.page
          << "\"/></option></root>\n";
      fs::remove(trail);
      const qvl::testing::ManagedDesktop screen(640, 480);
      ASSERT_EQ(screen.Failure(), "");
      qvl::testing::XcbWindows& x = screen.X();
      const qvl::testing::Xdotool& user = screen.User();
      ASSERT_NO_FATAL_FAILURE(Start(QVL_BROWSER_PROBE_EXE, {"DISPLAY=" + screen.Display(), "QT_QPA_PLATFORM=xcb",
                                                            std::string("QT_SCALE_FACTOR=") + scale,
                                                            "QVL_FOCUS_TRAIL=" + trail.string()}));
      std::string main;
      ASSERT_TRUE(WaitFor(
          [&] {
            for (const auto& [id, title] : user.Windows(child.pid))
              if (title.find("QVLBrowser") != std::string::npos && title.rfind("オプション", 0) != 0) main = id;
            return !main.empty();
          },
          kProgramStart))
          << "no window";
      const std::string title = std::string("オプション - ") + page.title;
      for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        std::string why;
        const std::string options = OptionsFromTheToolBar(x, user, child.pid, main, std::string(scale) != "1", why);
        ASSERT_FALSE(options.empty()) << why;
        user.Run("windowactivate --sync " + options);
        // The focus in the dialog, on its tree of pages.
        const qvl::testing::FocusRound round = qvl::testing::GoRoundTheDialog(user, trail, title);
        EXPECT_EQ(round.fault, "");
        EXPECT_EQ(round.first.kind, "QTreeWidget");
        fs::remove(folder / "QVLBrowser.xml");
        EXPECT_EQ(qvl::testing::ClickOk(x, user, options,
                                        [&] {
                                          for (const auto& [id, shown] : user.Windows(child.pid))
                                            if (shown.rfind("オプション", 0) == 0) return false;
                                          return fs::exists(folder / "QVLBrowser.xml");
                                        }),
                  "");
      }
      EndBy(SIGTERM);
    }
  }
}

// Started with its window saved there, under openbox on a 1024 x 768 screen: one saved off a
// smaller screen (a second screen unplugged) comes on whole, one saved at the corner or at the
// right edge comes back there to the pixel, and each is saved where it came.
TEST_F(Program, AWindowSavedOffTheScreenComesOnWholeAndOneAtAnEdgeComesBackToThePixel) {
  if (const std::string why = OpenScreen(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(desktop->Failure(), "");
  qvl::testing::XcbWindows& screen = desktop->X();
  constexpr int width = 1024, height = 768;
  struct Shown {
    qvl::RECT client, frame, saved;
  };
  // Where it shows framed, settled where it is to come once that is known, and where it saves it.
  const auto startSavedAt = [&](const qvl::RECT& placement,
                                const std::function<bool(const qvl::RECT& client, const qvl::RECT& frame)>& settled)
      -> std::optional<Shown> {
    fs::remove(folder / "QVLBrowser");
    sl::BoardBrowserConfig config;
    sl::BoardBrowserConfig::Load(folder, config);
    config.placement = placement;
    if (!sl::BoardBrowserConfig::Save(folder, config)) return std::nullopt;
    Start(QVL_BROWSER_EXE, {"DISPLAY=" + desktop->Display(), "QT_QPA_PLATFORM=xcb"});
    if (HasFatalFailure()) return std::nullopt;
    std::string main;
    if (!WaitFor([&] {
          for (const auto& [id, title] : desktop->User().Windows(child.pid))
            if (title.find("QVLBrowser") != std::string::npos) main = id;
          return !main.empty();
        }, kProgramStart))
      return std::nullopt;
    if (!WaitFor([&] { return screen.FrameOf(main).has_value(); })) return std::nullopt;
    (void)WaitFor([&] {
      const auto frame = screen.FrameOf(main);
      return frame && settled(screen.ClientOf(main), *frame);
    });
    Shown shown{screen.ClientOf(main), *screen.FrameOf(main), {}};
    shown.saved = EndBy(SIGTERM).placement;
    return shown;
  };
  const auto within = [](const qvl::RECT& frame) {
    return frame.left >= 0 && frame.top >= 0 && frame.right <= width && frame.bottom <= height;
  };

  // In the middle: as saved. Its frame tells the borders openbox draws.
  const qvl::RECT middle{300, 100, 700, 600};
  const auto first = startSavedAt(middle, [&](const qvl::RECT& c, const qvl::RECT&) { return Text(c) == Text(middle); });
  ASSERT_TRUE(first) << "the window never showed framed";
  EXPECT_EQ(Text(first->client), Text(middle));
  EXPECT_EQ(Text(first->saved), Text(middle));
  const qvl::testing::Borders borders = qvl::testing::BordersOf(first->client, first->frame);
  ASSERT_GT(borders.top, 0) << "openbox drew no title bar";

  for (const auto& c : qvl::testing::PlacesAtTheEdges(width, height, borders, 400, 500)) {
    SCOPED_TRACE(c.what);
    const auto shown =
        startSavedAt(c.client, [&](const qvl::RECT& client, const qvl::RECT&) { return Text(client) == Text(c.client); });
    ASSERT_TRUE(shown) << "the window never showed framed";
    EXPECT_EQ(Text(shown->client), Text(c.client));
    EXPECT_TRUE(within(shown->frame)) << Text(shown->frame);
    EXPECT_EQ(Text(shown->saved), Text(c.client)) << "saved elsewhere";
  }

  // Saved at x 1300, on a screen that was wider: on whole, as large as it was, saved there.
  const qvl::RECT off{1300, 100, 1700, 600};
  const auto came = startSavedAt(off, [&](const qvl::RECT&, const qvl::RECT& frame) { return within(frame); });
  ASSERT_TRUE(came) << "the window never showed framed";
  EXPECT_TRUE(within(came->frame)) << Text(came->frame);
  EXPECT_EQ(came->client.Width(), off.Width());
  EXPECT_EQ(came->client.Height(), off.Height());
  EXPECT_EQ(Text(came->saved), Text(came->client)) << "saved elsewhere";
}

// A copy of the build's program folder is a whole program: it shows the thread with the web view
// module beside itself, not the build's (the program here is the build's with its probe).
TEST_F(Program, ACopyOfTheBuildsFolderShowsTheThreadWithItsOwnModule) {
  const fs::path built = fs::path(QVL_BROWSER_EXE).parent_path();
  const fs::path copy = temp.path() / "コピー" / "QVLBrowser";
  fs::create_directories(copy.parent_path());
  fs::copy(built, copy, fs::copy_options::recursive);
  ASSERT_TRUE(fs::exists(copy / "libqvl_views_web.so")) << "the build put no module beside the program";
  ASSERT_TRUE(fs::exists(copy / "skin" / "default" / "Res.html")) << "the build put no skins beside the program";
  for (const char* leftover : {"QVLBrowser.xml", "Log"}) fs::remove_all(copy / leftover);
  fs::copy_file(QVL_BROWSER_PROBE_EXE, copy / "QVLBrowser", fs::copy_options::overwrite_existing);
  const fs::path probe = copy / "probe.txt";
  child = qvl::process::Spawn({"env", {"QVLBROWSER_PROBE=" + probe.string(), (copy / "QVLBrowser").string(),
                                       server.Url("/test/read.cgi/b/1700000000/")}, {}});
  ASSERT_TRUE(child) << child.error;
  EXPECT_TRUE(WaitFor([&] { return ReadProbe(probe) == 12; }, kProgramStart)) << ReadProbe(probe);
  std::string module;
  std::istringstream maps(ReadText("/proc/" + std::to_string(child.pid) + "/maps"));
  for (std::string line; std::getline(maps, line);)
    if (line.ends_with("/libqvl_views_web.so")) module = line.substr(line.find('/'));
  EXPECT_EQ(module, (copy / "libqvl_views_web.so").string());
}

// A copy without the module (one made before the build put it beside the program, or with the
// file lost) says in its window why its thread view shows nothing, not only on its error output;
// with the module, the same copy shows every post.
TEST_F(Program, ACopyWithoutTheModuleSaysSoInItsWindowAndOneWithItShowsThePosts) {
  const fs::path probe = folder / "probe.txt";
  Start(QVL_BROWSER_PROBE_EXE, {"QVLBROWSER_PROBE=" + probe.string()});
  ASSERT_TRUE(WaitFor([&] { return ReadProbe(probe) == 12; }, kProgramStart)) << ReadProbe(probe);
  ::kill(child.pid, SIGTERM);
  EXPECT_EQ(qvl::process::WaitForExit(child.pid).value_or(-1), 0);
  child = {};

  // The same copy with its module lost.
  ASSERT_TRUE(fs::remove(folder / "libqvl_views_web.so"));
  std::string said;
  child = qvl::process::Spawn({"env", {"QVLBROWSER_PROBE=" + probe.string(), (folder / "QVLBrowser").string(),
                                       server.Url("/test/read.cgi/b/1700000000/")}, {}});
  ASSERT_TRUE(child) << child.error;
  EXPECT_TRUE(WaitFor([&] { return !(said = ReadText(folder / "probe.txt.problem")).empty(); }, kProgramStart))
      << "the window never said why the thread view is empty";
  EXPECT_NE(said.find("libqvl_views_web.so"), std::string::npos) << said;
  EXPECT_NE(said.find("読み込めません"), std::string::npos) << said;
}

// The lowest band of rows of the rectangle (top, bottom) of which at least 40 % of the pixels are
// of a selection's blue: a list's current row, below the selected text of the address above it;
// none while it is not drawn.
std::optional<std::pair<int, int>> SelectedRows(qvl::testing::XcbWindows& x, const qvl::RECT& area) {
  const int width = area.Width(), height = area.Height();
  const std::vector<std::uint32_t> pixels = x.Pixels(area.left, area.top, width, height);
  if (width <= 0 || pixels.size() != static_cast<std::size_t>(width * height)) return std::nullopt;
  const auto blue = [](std::uint32_t p) {
    const int r = static_cast<int>(p >> 16 & 0xff), g = static_cast<int>(p >> 8 & 0xff), b = static_cast<int>(p & 0xff);
    return b > r + 40 && b > g + 10;
  };
  int bottom = -1;
  for (int row = height - 1; row >= 0; --row) {
    int count = 0;
    for (int column = 0; column < width; ++column) count += blue(pixels[static_cast<std::size_t>(row * width + column)]);
    const bool selected = count * 5 >= width * 2;
    if (selected && bottom < 0) bottom = row;
    if (!selected && bottom >= 0) return std::pair(area.top + row + 1, area.top + bottom);
  }
  return std::nullopt;
}

std::string HeldServer::OpenThreadList() {
  qvl::testing::XcbWindows& x = desktop->X();
  const qvl::testing::Xdotool& user = desktop->User();
  // "スレ一覧..." is the fourth button from the bar's end (レス, 検索 and オプション after it).
  const auto clickListButton = [&] {
    user.Run("windowactivate --sync " + main);
    std::vector<std::pair<int, int>> buttons;
    // Read the same twice: the bar is drawn.
    if (!WaitFor([&] {
          const auto seen = ToolBarButtons(x, x.ClientOf(main), 7);
          const bool same = !seen.empty() && seen == buttons;
          buttons = seen;
          return same;
        }))
      return;
    const auto& at = buttons[buttons.size() - 4];
    user.Run("mousemove " + std::to_string(at.first) + " " + std::to_string(at.second) + " click 1");
  };
  std::string list;
  qvl::testing::WaitForRepeating(clickListButton, [&] { return !(list = WindowTitled("スレッド選択")).empty(); });
  return list;
}

// While the board's list is asked again and its server holds the answer, another thread chosen
// from スレッド選択 shows within the common wait, long before the board's time-out; the list that
// comes then leaves it shown.
TEST_F(HeldServer, AThreadChosenFromTheListWhileTheListWaitsOnItsServerShowsAtOnce) {
  if (const std::string why = StartHeld(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_NO_FATAL_FAILURE(StartOnScreen(main));
  qvl::testing::XcbWindows& x = desktop->X();
  const qvl::testing::Xdotool& user = desktop->User();
  const std::string list = OpenThreadList();
  ASSERT_FALSE(list.empty()) << "no thread list";
  // Its rows drawn, the current thread's selected: the rows below it are the list's next ones.
  std::optional<std::pair<int, int>> current;
  ASSERT_TRUE(WaitFor([&] { return (current = SelectedRows(x, x.ClientOf(list))).has_value(); })) << "no row selected";

  const std::string subject = "/b/subject.txt";
  server.Hold(subject);
  OpenAddress("/test/read.cgi/b/1700000000/");  // the address shown: its board's list again
  ASSERT_TRUE(WaitFor([&] { return server.Held(subject) == 1; }));
  // 三スレ, two rows below, where the window is now.
  ASSERT_TRUE(WaitFor([&] { return (current = SelectedRows(x, x.ClientOf(list))).has_value(); })) << "no row selected";
  const qvl::RECT area = x.ClientOf(list);
  // The grid's line between two rows is not drawn selected.
  const int rowHeight = current->second - current->first + 2;
  const int y = current->first + 2 * rowHeight + rowHeight / 2;
  user.Run("mousemove " + std::to_string((area.left + area.right) / 2) + " " + std::to_string(y) + " click 1");
  ASSERT_TRUE(WaitFor([&] { return ReadProbe(probe) == 3 && Title().find("】 三スレ") != std::string::npos; }))
      << ReadProbe(probe) << " posts, titled " << Title() << "; its posts asked " << Asked("/b/dat/1700000200.dat")
      << " times, the list window " << (WindowTitled("スレッド選択").empty() ? "closed" : "still open");
  EXPECT_EQ(server.Held(subject), 1) << "shown only once the list came";
  server.Release(subject);
  ASSERT_TRUE(WaitFor([&] { return server.Held(subject) == 0; }));
  const std::string dat = "/b/dat/1700000200.dat";
  const std::size_t asked = Asked(dat);
  Key("F5");
  ASSERT_TRUE(WaitFor([&] { return Asked(dat) > asked; })) << "the list that came let go of the thread";
  EXPECT_EQ(ReadProbe(probe), 3);
  EXPECT_NE(Title().find("】 三スレ"), std::string::npos) << Title();
}

// While a reload of the thread shown waits on its server (F5), the board's list asked again (as
// the thread list's 更新 asks it) comes at once: スレッド選択 speaks of the thread as the new list
// names it while the hold stays; the held answer, when it comes, shows.
TEST_F(HeldServer, TheListAskedWhileTheThreadsReloadWaitsOnItsServerComesAtOnce) {
  if (const std::string why = StartHeld(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_NO_FATAL_FAILURE(StartOnScreen(main));
  const std::string list = OpenThreadList();
  ASSERT_FALSE(list.empty()) << "no thread list";
  const std::string dat = "/b/dat/1700000000.dat", subject = "/b/subject.txt";
  server.Hold(dat);
  Key("F5");
  ASSERT_TRUE(WaitFor([&] { return server.Held(dat) == 1; }));
  server.SetFile(subject, Sjis(L"1700000000.dat<>改題スレ (13)\n1700000100.dat<>次スレ (1)\n1700000200.dat<>三スレ (3)\n"));
  const std::size_t asked = Asked(subject);
  OpenAddress("/test/read.cgi/b/1700000000/");  // the address shown: its board's list again
  ASSERT_TRUE(WaitFor([&] { return Asked(subject) > asked; })) << "the list was not asked";
  const auto listTitle = [&] {
    for (const auto& [id, title] : desktop->User().Windows(child.pid))
      if (id == list) return title;
    return std::string();
  };
  ASSERT_TRUE(WaitFor([&] { return listTitle().find("】 改題スレ") != std::string::npos; }))
      << "the list window titled " << listTitle() << "; the posts held " << server.Held(dat);
  EXPECT_EQ(server.Held(dat), 1) << "the list came only once the reload ended";
  // A post more, so the held answer shows when it comes.
  server.AppendFile(dat, Sjis(L"名無し<>sage<>2024/09/10(火) 07:22:22.16 ID:AB<> 本文 qvl13 <>\n"));
  server.Release(dat);
  ASSERT_TRUE(WaitFor([&] { return ReadProbe(probe) == 13; })) << ReadProbe(probe);
  EXPECT_NE(listTitle().find("】 改題スレ"), std::string::npos) << listTitle();
}

}  // namespace program_test
