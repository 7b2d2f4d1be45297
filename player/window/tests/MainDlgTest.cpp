#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "platform/ui/tests/QtTestApp.h"
#include "player/settings/GlobalValues.h"
#include "player/window/BBSDlg.h"
#include "player/window/MainDlg.h"
#include "testing/main/TempDir.h"

namespace main_dlg_test {

// The main window over an engine that only counts what it is asked.
struct MainDlgFixture : ::testing::Test {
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
    e.mode = [this] { return mode; };
    dialog.SetEngine(e);
    dialog.OnInitDialog();
  }
  bool app = (QtTestApp(), true);  // before any widget
  qvl::testing::TempDir dir;
  gl::GlobalValues global;
  sl::PlayerConfig image;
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
  EXPECT_EQ(volumes, std::vector<int>{51});
  EXPECT_FALSE(dialog.OnShortcutKey('B', 2 | 4));  // Ctrl + Alt + B: nothing (Alt + B is bound)
  global.config.audio.volume = 98;
  dialog.SendCommand(32783);
  EXPECT_EQ(global.config.audio.volume, 100);
  global.config.audio.volume = 3;
  dialog.SendCommand(32785);
  EXPECT_EQ(global.config.audio.volume, 0);
}

TEST_F(MainDlgFixture, RightDragRunsTheBoundGestureAndAClickOpensTheMenu) {
  global.config.operation.shortcuts.Find(32812)->gesture = {1, 4};
  int menus = 0;
  dialog.trackMenu = [&](QMenu&) {
    ++menus;
    return 0;
  };
  dialog.OnRButtonDown({200, 200});
  dialog.OnMouseMove({170, 200}, Qt::RightButton);
  dialog.OnMouseMove({170, 240}, Qt::RightButton);
  EXPECT_EQ(dialog.GestureText(), L"←↓ (一時停止)");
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
  dialog.ShowBarsAndResize(true, true, true);  // the seek bar goes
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
  EXPECT_EQ(dialog.height() - before, bar->BarHeight() - barBefore);
  // The post box on: the bar and the window grow by its height.
  const int withoutBox = bar->BarHeight();
  dialog.SendCommand(33041);
  EXPECT_GT(bar->PostBoxHeight(), 0);
  EXPECT_EQ(bar->BarHeight(), withoutBox + bar->PostBoxHeight());
  // A local file has no board bar.
  mode = 0;
  const int streaming = dialog.height();
  ASSERT_TRUE(dialog.OpenStream((dir.path() / "clip.flv").wstring(), L"", L"", false, false));
  EXPECT_FALSE(bar->BarShown());
  EXPECT_EQ(dialog.height(), streaming - bar->BarHeight());
}

}  // namespace
