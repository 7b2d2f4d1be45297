/*
 * Operates the main window through its own entry points: keys, mouse moves, menu commands, player
 * events and opening a stream. The engine is a set of callbacks that count calls or report a
 * chosen mode, and hooks on the window replace the menu popup, the idle inhibitor and the filter
 * page. A test changes the shared settings, triggers an action and then looks at counters,
 * settings or window geometry. Settings are read live, so a change takes effect without rebuilding
 * the window.
 */
#include <gtest/gtest.h>
#include <iterator>
#include <chrono>
#include <thread>
#include <fstream>

#include <QAction>
#include <QScreen>
#include <QGuiApplication>
#include <QApplication>
#include <QMenu>
#include <QTreeWidget>

#include "platform/file/PathText.h"
#include "platform/ui/MenuTable.h"

#include "platform/ui/tests/QtTestApp.h"
#include "player/settings/GlobalValues.h"
#include "player/window/BBSDlg.h"
#include "player/window/FilterPageDlg.h"
#include "player/window/MainDlg.h"
#include "testing/main/TempDir.h"
#include "testing/main/WaitFor.h"

namespace main_dlg_test {

// The main window over an engine that only counts what it is asked.
struct MainDlgFixture : ::testing::Test {
  // The folders and the engine are set before OnInitDialog, so the window's start already uses the
  // temporary folder and these callbacks. This body runs after all members exist, including the
  // counters declared behind the dialog.
  MainDlgFixture() {
    global.programFolder.folder = dir.path();
    global.programFolder.resources = dir.path();
    PlayerEngine e;
    e.init = [](QWidget*, const std::wstring&, const dsp::BuildConfig&) { return true; };
    e.togglePause = [this] {
      ++toggles;
      return true;
    };
    e.setVolume = [this](int v) {
      volumes.push_back(v);
      return true;
    };
    // Read at each call: 0 stands for a local file and 2 for a channel in these tests.
    e.mode = [this] { return mode; };
    dialog.SetEngine(e);
    dialog.OnInitDialog();
  }
  bool app = (QtTestApp(), true);  // before any widget
  qvl::testing::TempDir dir;
  gl::GlobalValues global;
  sl::PlayerConfig image;
  // Declared after the settings it is given, so they are still there when it is destroyed.
  CMainDlg dialog{global, image, {}};
  int toggles = 0;
  int mode = 0;
  std::vector<int> volumes;
};

TEST_F(MainDlgFixture, KeysFireOnlyWithTheExactModifiers) {
  EXPECT_TRUE(dialog.OnShortcutKey(0x20, 0));  // Space: pause
  EXPECT_EQ(toggles, 1);
  global.config.audio.volume = 50;
  EXPECT_TRUE(dialog.OnShortcutKey(0x26, 1));  // Shift + up: the low step only
  // A single entry shows that the binding of the plain up key didn't fire as well; 50 becomes 51.
  EXPECT_EQ(volumes, std::vector<int>{51});
  EXPECT_FALSE(dialog.OnShortcutKey('B', 2 | 4));  // Ctrl + Alt + B: nothing (Alt + B is bound)
  global.config.audio.volume = 98;
  // A step up from 98 stops at 100, and the step down from 3 further below stops at 0.
  dialog.SendCommand(32783);
  EXPECT_EQ(global.config.audio.volume, 100);
  global.config.audio.volume = 3;
  dialog.SendCommand(32785);
  EXPECT_EQ(global.config.audio.volume, 0);
}

TEST_F(MainDlgFixture, RightDragRunsTheBoundGestureAndAClickOpensTheMenu) {
  // The two steps are left and down, as the gesture text below shows. The lookup result is used
  // directly, so the command must be in the shortcut table.
  global.config.operation.shortcuts.Find(32812)->gesture = {1, 4};
  int menus = 0;
  // Takes the place of the popup, which would wait for a user; 0 means nothing was chosen.
  dialog.trackMenu = [&](QMenu&) {
    ++menus;
    return 0;
  };
  dialog.OnRButtonDown({200, 200});
  // 30 to the left and then 40 down are each long enough for a step, while the 10 further below
  // are not.
  dialog.OnMouseMove({170, 200}, Qt::RightButton);
  dialog.OnMouseMove({170, 240}, Qt::RightButton);
  EXPECT_EQ(dialog.GestureText(), L"←↓ (一時停止)");
  // The command runs on release, and a recognised gesture keeps the menu closed.
  dialog.OnRButtonUp({170, 240});
  EXPECT_EQ(toggles, 1);
  EXPECT_EQ(menus, 0);
  dialog.OnRButtonDown({200, 200});
  dialog.OnMouseMove({210, 200}, Qt::RightButton);  // below the threshold: a click
  dialog.OnRButtonUp({210, 200});
  EXPECT_EQ(menus, 1);
}

TEST_F(MainDlgFixture, MenuOfALocalFileHasNoChannelEntries) {
  std::unique_ptr<QMenu> menu(dialog.BuildContextMenu());
  std::vector<int> ids;
  // A std::function because the walk calls itself for submenus. Entries carry their command number
  // as the action's data; separators have none to collect.
  std::function<void(const QMenu&)> walk = [&](const QMenu& m) {
    for (QAction* a : m.actions()) {
      if (a->menu()) walk(*a->menu());
      else if (!a->isSeparator()) ids.push_back(a->data().toInt());
    }
  };
  walk(*menu);
  for (int id : {32923, 32920, 32933, 32775, 32779, 32942, 33003}) EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 0) << id;
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 50000), 1);  // the zoom list replaced its placeholder
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 32837), 0);
  // The mode is looked up while a menu is built, so the first menu stays as it was and a second
  // one is needed.
  mode = 2;
  std::unique_ptr<QMenu> channel(dialog.BuildContextMenu());
  ids.clear();
  walk(*channel);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 32942), 1);
}

TEST_F(MainDlgFixture, BoardBarComesWithAStreamAndTheWindowFollowsItsHeight) {
  auto& c = global.config;
  c.window.show.browser = false;
  c.window.show.seek = false;
  c.window.show.bbs = true;
  CBBSDlg* bar = dialog.BoardBar();
  ASSERT_NE(bar, nullptr);
  // Brings the window to its size without bars before the height is taken as the base.
  dialog.ShowBarsAndResize(true, true, true);  // the seek bar goes
  // Must be set before the stream opens, since opening decides from it whether the board bar
  // appears.
  mode = 2;
  const int empty = dialog.height();
  ASSERT_TRUE(dialog.OpenStream(L"http://127.0.0.1:9/stream.flv", L"", L"", false, false));
  EXPECT_TRUE(bar->BarShown());
  EXPECT_EQ(dialog.height(), empty + bar->BarHeight());
  // A larger bar font after the options: the window grows by the bar's change, the video stays.
  const int before = dialog.height();
  const int barBefore = bar->BarHeight();
  c.display.bbs.font.lfHeight *= 2;
  dialog.ApplyOptions();
  EXPECT_GT(bar->BarHeight(), barBefore);
  // Comparing differences leaves the video's height out of the sum: whatever the bar gained, the
  // window gained too.
  EXPECT_EQ(dialog.height() - before, bar->BarHeight() - barBefore);
  // The post box on: the bar and the window grow by its height.
  const int withoutBox = bar->BarHeight();
  // This command switches the post box on.
  dialog.SendCommand(33041);
  EXPECT_GT(bar->PostBoxHeight(), 0);
  EXPECT_EQ(bar->BarHeight(), withoutBox + bar->PostBoxHeight());
  // A local file has no board bar.
  mode = 0;
  const int streaming = dialog.height();
  ASSERT_TRUE(dialog.OpenStream(qvl::file::FromPath(dir.path() / "clip.flv"), L"", L"", false, false));
  EXPECT_FALSE(bar->BarShown());
  // The bar still reports its height while hidden, and the window has shrunk by exactly that.
  EXPECT_EQ(dialog.height(), streaming - bar->BarHeight());
}

TEST_F(MainDlgFixture, OnlyWebAddressesReachTheWebBrowser) {
  // A browser program that records what it was given.
  const auto script = dir.path() / "browser.sh";
  const auto seen = dir.path() / "seen.txt";
  // The temporary stream closes at the end of this statement, so the script is complete before
  // anything runs it.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << seen.string() << "'\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  auto& b = global.config.detail.browser;
  // Turns off the system's default browser in favour of the program named next.
  b.def = false;
  b.web = qvl::file::FromPath(script);
  // An option, two addresses with other schemes and an empty text: none of them may start the
  // program.
  for (const wchar_t* refused : {L"--new-window=file:///etc/passwd", L"file:///etc/passwd", L"javascript:x", L""})
    dialog.OpenInWebBrowser(refused);
  dialog.OpenInWebBrowser(L"http://example.com/a");
  // The refused calls came first: had any started the program, its line would be there too.
  std::string all;
  // The program runs as a process of its own, so its output has to be waited for.
  qvl::testing::WaitFor([&] {
    std::ifstream in(seen);
    all.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !all.empty() && all.back() == '\n';  // the line is whole
  });
  EXPECT_EQ(all, "http://example.com/a\n");
}

TEST_F(MainDlgFixture, KeepAwakeRunsWhilePlayingOnlyWithTheOption) {
  int pokes = 0, releases = 0;
  // The hooks count in place of the calls to the desktop, so the test doesn't touch the real idle
  // state.
  dialog.keepAwake = [&] { ++pokes; };
  dialog.allowIdle = [&] { ++releases; };
  global.config.window.stop = false;
  dialog.OnPlayerEvent(CMainDlg::kPlaying);
  EXPECT_EQ(pokes, 0);
  EXPECT_FALSE(dialog.keepAwakeRunning);
  global.config.window.stop = true;
  dialog.OnPlayerEvent(CMainDlg::kPlaying);
  // The first call comes at once and doesn't wait for the repeating timer.
  EXPECT_EQ(pokes, 1);
  EXPECT_TRUE(dialog.keepAwakeRunning);
  dialog.OnPlayerEvent(CMainDlg::kEnded);
  // Exactly one release also shows that playing without the option gave none.
  EXPECT_EQ(releases, 1);
  EXPECT_FALSE(dialog.keepAwakeRunning);
  dialog.OnPlayerEvent(CMainDlg::kPlaying);
  dialog.SendCommand(32944);  // the option off while playing: idle is allowed again
  EXPECT_FALSE(global.config.window.stop);
  EXPECT_EQ(releases, 2);
  EXPECT_FALSE(dialog.keepAwakeRunning);
}

TEST_F(MainDlgFixture, FilterMenuListsTheGraphAndOpensOnlyPages) {
  PlayerEngine e;
  e.init = [](QWidget*, const std::wstring&, const dsp::BuildConfig&) { return true; };
  // The flag beside a name tells whether the filter has a page; it decides whether the menu entry
  // is enabled.
  e.getFilters = [](std::vector<std::pair<std::wstring, bool>>& out) {
    out = {{L"Source & Reader", false}, {L"FLV Splitter", true}, {L"Video Renderer", false}};
    return true;
  };
  std::vector<std::size_t> asked;
  e.showFilterProperty = [&](std::size_t index, const std::function<void(const dsp::FilterPage&)>& frame) {
    asked.push_back(index);
    // A filter without a page answers false and never calls the frame function.
    if (index != 1) return false;
    frame({L"FLV Splitter", {{L"エンコーダ", L"x"}}});
    return true;
  };
  dialog.SetEngine(e);
  std::vector<std::wstring> shown;
  dialog.filterPageFrame = [&](const dsp::FilterPage& page) { shown.push_back(page.caption); };
  std::unique_ptr<QMenu> menu(dialog.BuildContextMenu());
  for (int i = 0; i < 3; ++i) {
    // The entries are numbered from 50300 in the order of the graph, so the index is the number
    // minus 50300.
    QAction* item = qvl::ui::FindMenuAction(*menu, 50300 + i);
    ASSERT_NE(item, nullptr) << i;
    EXPECT_EQ(item->isEnabled(), i == 1) << i;
  }
  // Qt takes a single & in a menu text for a shortcut mark, so it is doubled to show one.
  EXPECT_EQ(qvl::ui::FindMenuAction(*menu, 50300)->text(), QStringLiteral("Source && Reader"));
  EXPECT_EQ(qvl::ui::FindMenuAction(*menu, 50303), nullptr);
  EXPECT_EQ(qvl::ui::FindMenuAction(*menu, 32866), nullptr);  // the placeholder went
  dialog.SendCommand(50301);
  // A command sent directly skips the disabled entry, so the engine is asked for filter 2 as well;
  // its refusal means no page is shown.
  dialog.SendCommand(50302);
  EXPECT_EQ(asked, (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(shown, std::vector<std::wstring>{L"FLV Splitter"});
}

TEST(FilterPageDlg, ShowsTheRowsAsPlainText) {
  QtTestApp();
  CFilterPageDlg page({L"FLV Splitter", {{L"エンコーダ", L"<b>x</b>"}, {L"初期バッファ", L"0 ms"}}});
  EXPECT_EQ(page.windowTitle(), QStringLiteral("FLV Splitter"));
  ASSERT_EQ(page.Rows().topLevelItemCount(), 2);
  // Markup in a value must appear as typed.
  EXPECT_EQ(page.Rows().topLevelItem(0)->text(1), QStringLiteral("<b>x</b>"));
  EXPECT_EQ(page.Rows().topLevelItem(1)->text(0), QStringLiteral("初期バッファ"));
}

TEST_F(MainDlgFixture, FramedWindowSnapsWhenTheManagersMoveSettles) {
  global.config.window.show.frame = true;
  global.config.window.snap.screen = true;
  dialog.show();
  dialog.move(100, 100);
  // Delivers the pending move event, so the snapper knows of the move before it settles.
  QApplication::processEvents();
  ASSERT_NE(dialog.FrameSnapper(), nullptr);
  CMoveSnapper& snapper = *dialog.FrameSnapper();
  snapper.leftButtonHeld = [] { return false; };
  snapper.Settle();  // a move of the program's own: no snap
  EXPECT_EQ(dialog.frameGeometry().topLeft(), QPoint(100, 100));
  // The button counts as held while the move events arrive, which marks the move as the user's. It
  // must be released again before Settle, when the window jumps the 7 pixels to the work area's
  // left edge.
  snapper.leftButtonHeld = [] { return true; };
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  dialog.move(work.left() + 7, 100);
  QApplication::processEvents();
  snapper.leftButtonHeld = [] { return false; };
  snapper.Settle();
  EXPECT_EQ(dialog.frameGeometry().left(), work.left());
}

}  // namespace
