/*
 * Checks how the main dialog takes its look and position from the settings: fonts, list look
 * values, the restored rectangle, edge snapping and the result of the view settings. The dialog
 * tests work on app.settings, build a CMainDlg on it, call OnInitDialog and read the state back
 * from the widgets. The sub tab strips and lists belong to the test, which lends them with
 * SetSubTabStrips and SetLists, applies the settings, then passes null in their place.
 */
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>

#include <gtest/gtest.h>

#include "recorder/settings/SettingsRecords.h"
#include "recorder/window/DisplayFonts.h"
#include "recorder/window/MainApp.h"
#include "recorder/window/MainDlg.h"
#include "recorder/window/WindowMessages.h"
#include "recorder/window/tests/WindowFixture.h"

using DisplayPlacementTest = WindowFixture;

TEST_F(DisplayPlacementTest, FontsAtTheirPointSizesOnTheScreensDpi) {
  auto& s = app.settings;
  s.fontList.point = 9;
  s.fontMain.point = 12;
  qvl::settings::SetFaceName(s.fontStatus.font, L"Noto Sans CJK JP");
  s.fontStatus.font.lfWeight = 700;
  // Pixel size is points times dpi over 72: 9 points give 9 * 144 / 72 = 18 here and 9 * 96 / 72 =
  // 12 below.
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
  s.fontList.point = 9;
  s.fontHeader.point = 7;
  // These three lie outside what the lists accept: 150 is read back as 20, 5 as 0 and -3 as 0.
  s.listGradientBorder = 150;
  s.listGridVType = 5;
  s.listLineSpace = -3;
  s.listLinkEnable = 1;
  s.listDownloadRun = qvl::RGB(1, 2, 3);
  CMainDlg dialog(app);
  dialog.OnInitDialog();
  dialog.ApplyDisplaySettings(96);
  // At 96 dpi a point is 4/3 pixel, rounded to the nearest: 12 points give 16, 8 give 10.67 and so
  // 11, 10 give 13.33 and so 13.
  EXPECT_EQ(dialog.MainTabs()->font().pixelSize(), 16);
  EXPECT_EQ(dialog.statusBar()->font().pixelSize(), 11);
  for (QLabel* pane : dialog.statusBar()->findChildren<QLabel*>()) EXPECT_EQ(pane->font().pixelSize(), 11);
  // The page's strips, information bars and lists, once they exist, get theirs.
  QTabBar yellowPages, filters;
  QLabel info;
  CChannelListCtrl channels(app.channelList, app.settings.columnFormat);
  CFilterListCtrl filterList(app.settings.filters, app.settings);
  CDownloadListCtrl downloads(app.downloadList, app.settings);
  dialog.infoBars.push_back(&info);
  // Of the three strips checked, only the yellow page strip follows this setting; the other two
  // keep their scroll buttons.
  s.menuMultilineChannel = 1;
  dialog.SetSubTabStrips(&yellowPages, &filters);
  dialog.SetLists(&channels, &downloads, &filterList);
  dialog.ApplyDisplaySettings(96);
  EXPECT_EQ(yellowPages.font().pixelSize(), 13);
  EXPECT_EQ(filters.font().pixelSize(), 15);
  EXPECT_EQ(info.font().pixelSize(), 19);
  EXPECT_FALSE(yellowPages.usesScrollButtons());  // multi-line: every tab shown at once
  EXPECT_TRUE(filters.usesScrollButtons());
  EXPECT_TRUE(dialog.MainTabs()->usesScrollButtons());
  for (CCustomListCtrl* list : std::initializer_list<CCustomListCtrl*>{&channels, &downloads, &filterList}) {
    EXPECT_EQ(list->font().pixelSize(), 12);
    EXPECT_EQ(list->header()->font().pixelSize(), 9);
    // Out-of-range look values draw as the lists take them; the settings keep what was entered.
    EXPECT_EQ(list->GradientBorder(), 20);
    EXPECT_EQ(list->VerticalGridStyle(), 0);
    EXPECT_EQ(list->verticalMargin, 0);
  }
  EXPECT_TRUE(channels.linkColoring);
  EXPECT_FALSE(filterList.linkColoring);
  EXPECT_EQ(downloads.recordColor, qvl::RGB(1, 2, 3));
  EXPECT_EQ(s.listGradientBorder, 150);
  EXPECT_EQ(s.listGridVType, 5);
  // The lists and strips are declared after the dialog, so they are destroyed before it; null
  // keeps the dialog from still holding them when its own destructor runs.
  dialog.SetSubTabStrips(nullptr, nullptr);
  dialog.SetLists(nullptr, nullptr, nullptr);
}

TEST_F(DisplayPlacementTest, PlacementIsRestoredNormalAndKeptOnAScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  auto& placement = app.settings.windowPlacement;
  placement.showCmd = qvl::SW_SHOWMAXIMIZED;
  // The four values are left, top, right and bottom, so 100 to 500 and 80 to 380 make a window of
  // 400 by 300.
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
    // The term in brackets cancels any offset between pos() and the frame, which puts the frame's
    // left edge 6 pixels inside the work area: close enough to snap, while the 50 pixels used next
    // are not.
    dialog.move(work.left() + 6 + (dialog.pos().x() - frame.left()), work.top() + 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.frameGeometry().left(), snap ? work.left() : work.left() + 6) << snap;
    dialog.move(work.left() + 50, work.top() + 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.frameGeometry().left(), work.left() + 50) << snap;
  }
}

TEST_F(DisplayPlacementTest, DisplayDialogResultIsAppliedAndSaved) {
  auto& s = app.settings;
  CMainDlg dialog(app);
  int saves = 0;
  // Counts the calls and reports success, as the count is above 0 after the increment.
  dialog.saveDisplay = [&] { return ++saves > 0; };
  dialog.OnInitDialog();
  CChannelListCtrl channels(app.channelList, s.columnFormat);
  CFilterListCtrl filterList(s.filters, s);
  CDownloadListCtrl downloads(app.downloadList, s);
  // The download page's columns: the shown entries of the table.
  s.downloadColumns.Add(false, L"ID", 0, 0, 50);
  s.downloadColumns.Add(true, L"名前", 1, 0, 100);
  s.downloadColumns.Add(true, L"状態", 2, 0, 100);
  downloads.InsertColumn(0, L"名前", CCustomListCtrl::kAlignLeft, 100);
  downloads.InsertColumn(1, L"状態", CCustomListCtrl::kAlignLeft, 100);
  dialog.SetLists(&channels, &downloads, &filterList);
  // The dialog renamed and right-aligned the second column and changed the tray.
  s.downloadColumns.Entries()[2].name = L"状態 & 時間";
  s.downloadColumns.Entries()[2].align = CCustomListCtrl::kAlignRight;
  s.tasktrayEnable = 1;
  s.statusTime = 44;
  // The text goes to the dialog as a posted message, so events are served before the settings are
  // applied; afterwards the pane has to be empty.
  app.SetStatusText(0, L"接続中");
  dialog.Handle().PostApp(kMsgStatusText, 0);
  QCoreApplication::processEvents();
  s.listGradientBorder = 150;
  dialog.ApplyViewSettings();
  EXPECT_EQ(saves, 1);  // the display file is written whatever changed
  EXPECT_EQ(downloads.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("状態 & 時間"));
  EXPECT_EQ(downloads.GetColumnAlign(1), CCustomListCtrl::kAlignRight);
  EXPECT_EQ(downloads.GetColumnAlign(0), CCustomListCtrl::kAlignLeft);
  EXPECT_EQ(channels.GradientBorder(), 20);
  EXPECT_EQ(dialog.PaneText(0), L"");
  dialog.SetLists(nullptr, nullptr, nullptr);
}
