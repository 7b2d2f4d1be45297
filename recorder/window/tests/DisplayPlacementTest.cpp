#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>

#include <gtest/gtest.h>

#include "recorder/settings/SettingsRecords.h"
#include "recorder/window/DisplayFonts.h"
#include "recorder/window/ListLook.h"
#include "recorder/window/MainApp.h"
#include "recorder/window/MainDlg.h"
#include "recorder/window/tests/WindowFixture.h"

using DisplayPlacementTest = WindowFixture;

TEST_F(DisplayPlacementTest, FontsAtTheirPointSizesOnTheScreensDpi) {
  auto& s = app.settings;
  s.fontList.point = 9;
  s.fontMain.point = 12;
  qvl::settings::SetFaceName(s.fontStatus.font, L"Noto Sans CJK JP");
  s.fontStatus.font.lfWeight = 700;
  const DisplayFonts at144 = DisplayFonts::FromSettings(s, 144, QFont());
  EXPECT_EQ(at144.list.pixelSize(), 18);
  EXPECT_EQ(at144.main.pixelSize(), 24);
  const DisplayFonts at96 = DisplayFonts::FromSettings(s, 96, QFont());
  EXPECT_EQ(at96.list.pixelSize(), 12);
  EXPECT_EQ(at96.status.families().value(0), QStringLiteral("Noto Sans CJK JP"));
  EXPECT_EQ(at96.status.weight(), QFont::Bold);
}

TEST_F(DisplayPlacementTest, FontsGoOntoTheStripsBarsAndLists) {
  auto& s = app.settings;
  s.fontMain.point = 12;
  s.fontChannel.point = 10;
  s.fontFavorite.point = 11;
  s.fontStatus.point = 8;
  s.fontInfo.point = 14;
  s.listGradientBorder = 150;
  s.listGridVType = 5;
  s.listLineSpace = -3;
  CMainDlg dialog(app);
  ListLook seen;
  int lookCalls = 0;
  int rowsPixels = 0;
  dialog.applyListLook = [&](const ListLook& look, const QFont& rows, const QFont&) {
    seen = look;
    rowsPixels = rows.pixelSize();
    ++lookCalls;
  };
  dialog.OnInitDialog();
  dialog.ApplyDisplaySettings(96);
  EXPECT_EQ(dialog.MainTabs()->font().pixelSize(), 16);
  EXPECT_EQ(dialog.statusBar()->font().pixelSize(), 11);
  for (QLabel* pane : dialog.statusBar()->findChildren<QLabel*>()) EXPECT_EQ(pane->font().pixelSize(), 11);
  EXPECT_EQ(rowsPixels, 12);
  EXPECT_EQ(lookCalls, 2);  // at start-up and now
  // Out-of-range look values draw as the lists take them; the settings keep what was entered.
  EXPECT_EQ(seen.gradientBorder, 20);
  EXPECT_EQ(seen.gridVType, 0);
  EXPECT_EQ(seen.lineSpace, 0);
  EXPECT_EQ(s.listGradientBorder, 150);
  EXPECT_EQ(s.listGridVType, 5);
  // The page's strips and information bars, once they exist, get theirs.
  QTabBar yellowPages, filters;
  QLabel info;
  dialog.infoBars.push_back(&info);
  s.menuMultilineChannel = 1;
  dialog.SetSubTabStrips(&yellowPages, &filters);
  dialog.ApplyDisplaySettings(96);
  EXPECT_EQ(yellowPages.font().pixelSize(), 13);
  EXPECT_EQ(filters.font().pixelSize(), 15);
  EXPECT_EQ(info.font().pixelSize(), 19);
  EXPECT_FALSE(yellowPages.usesScrollButtons());  // multi-line: every tab shown at once
  EXPECT_TRUE(filters.usesScrollButtons());
  EXPECT_TRUE(dialog.MainTabs()->usesScrollButtons());
  dialog.SetSubTabStrips(nullptr, nullptr);
}

TEST_F(DisplayPlacementTest, ListLookTakesTheSettings) {
  auto& s = app.settings;
  s.listGradientBorder = 100;
  s.listGridHType = 4;
  s.listLinkEnable = 0;
  s.listDownloadRun = qvl::RGB(1, 2, 3);
  const ListLook look = ListLook::FromSettings(s);
  EXPECT_EQ(look.gradientBorder, 100);
  EXPECT_EQ(look.gridHType, 4);
  EXPECT_FALSE(look.linkEnable);
  EXPECT_EQ(look.downloadRun, qvl::RGB(1, 2, 3));
  s.listGradientBorder = -1;
  EXPECT_EQ(ListLook::FromSettings(s).gradientBorder, 20);
}

TEST_F(DisplayPlacementTest, PlacementIsRestoredNormalAndKeptOnAScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  auto& placement = app.settings.windowPlacement;
  placement.showCmd = qvl::SW_SHOWMAXIMIZED;
  placement.rcNormalPosition = {screen.left() + 100, screen.top() + 80, screen.left() + 500, screen.top() + 380};
  app.settings.menuWindowSnap = 0;
  {
    CMainDlg dialog(app);
    dialog.showMaximized();
    dialog.OnInitDialog();
    EXPECT_FALSE(dialog.isMaximized());
    EXPECT_EQ(dialog.geometry(), QRect(screen.left() + 100, screen.top() + 80, 400, 300));
  }
  // Saved on a screen that is no longer there: back onto this one.
  placement.rcNormalPosition = {20000, 20000, 20400, 20300};
  CMainDlg dialog(app);
  dialog.OnInitDialog();
  EXPECT_EQ(dialog.geometry().size(), QSize(400, 300));
  EXPECT_TRUE(screen.intersects(dialog.geometry()));
}

TEST_F(DisplayPlacementTest, MovesSnapToTheWorkAreaOnlyWhenSnapIsOn) {
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  for (bool snap : {false, true}) {
    app.settings.menuWindowSnap = snap;
    CMainDlg dialog(app);
    dialog.OnInitDialog();
    dialog.resize(300, 200);
    dialog.show();
    QCoreApplication::processEvents();
    const QRect frame = dialog.frameGeometry();
    dialog.move(work.left() + 6 + (dialog.pos().x() - frame.left()), work.top() + 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.frameGeometry().left(), snap ? work.left() : work.left() + 6) << snap;
    dialog.move(work.left() + 50, work.top() + 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.frameGeometry().left(), work.left() + 50) << snap;
  }
}
