/*
 * Drives a log window through one cycle: entries wait in a shared log, a timer tick moves them
 * into the window's own list, and the list control, detail box and status bar show the result. The
 * fixture stops the timer, and the tests call OnTimer themselves, so it is known exactly when
 * entries are taken. Menu commands go through OnCommand, and the tests check their effect on the
 * type switches, the clipboard and the list.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>

#include <memory>

#include "platform/ui/Clipboard.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/tests/QtTestApp.h"
#include "common/controls/ListTextModel.h"
#include "common/controls/LayoutCtrl.h"
#include "common/controls/LogDlg.h"
#include "common/controls/CustomListCtrl.h"
#include "utl/Logger.h"

namespace log_dlg_test {

class LogDlgTest : public ::testing::Test {
protected:
  void SetUp() override {
    QtTestApp();
    dialog = std::make_unique<CLogDlg>(log, &switches);
    dialog->Open();
    // Open starts the timer. Left running, it could take entries between Add and OnTimer whenever
    // events are processed.
    dialog->Timer().stop();  // the test ticks by itself
  }
  void Add(int type, const std::wstring& text, const std::wstring& detail = L"") {
    // An entry without detail takes the plain call, so both ways into the log are exercised.
    if (detail.empty()) {
      log.Add(type, text);
    } else {
      log.AddDetail(type, text, detail);
    }
  }
  // What the list control shows in the cell.
  std::wstring Cell(int row, int column) const {
    return qvl::ui::FromQString(dialog->ListCtrl().Model().index(row, column).data().toString());
  }

  // The dialog works on this log and these switches, so both are declared before it and outlive
  // it. A menu command writes into switches directly, where the tests read the change.
  utl::SyncLog log;
  CLogDlg::Switches switches{true, true, true, true, true};
  std::unique_ptr<CLogDlg> dialog;
};

TEST_F(LogDlgTest, EachTickTakesThePendingEntriesAndShowsTimeTypeAndText) {
  utl::Logger graph(&log, utl::kLogGraph);
  graph.Print(L"%d", 5);
  Add(utl::kLogPeerCast, L"connected");
  Add(7, L"odd type");  // never accepted
  // The entry of type 7 is removed from the log as well, although it is not shown: nothing stays
  // pending and two entries remain.
  dialog->OnTimer();
  ASSERT_EQ(dialog->Entries().size(), 2u);
  EXPECT_EQ(log.PendingCount(), 0u);
  EXPECT_EQ(dialog->ListCtrl().GetItemCount(), 2);
  EXPECT_EQ(Cell(0, 2), L"5");
  EXPECT_EQ(Cell(0, 1), L"Graph");
  EXPECT_EQ(Cell(1, 1), L"PeerCast");
  EXPECT_EQ(Cell(1, 3), L"");
  const std::wstring time = Cell(0, 0);
  ASSERT_EQ(time.size(), 12u);
  EXPECT_EQ(time[2], L':');
  EXPECT_EQ(time[8], L'.');
  EXPECT_EQ(dialog->ListCtrl().GetSelectedRow(), 1);  // an empty list follows the end
  // The list adapter is tried alone over a deque of one entry. An unknown type is named None, and
  // row 1, past the end, gives empty text instead of reading outside the deque.
  std::deque<utl::Log> entries(1);
  entries[0].type = 9;
  CLogDlg::List names(&entries);
  EXPECT_EQ(names.GetText(0, 1), L"None");
  EXPECT_EQ(names.GetText(0, 3), L"");
  EXPECT_EQ(names.GetText(1, 1), L"");
}

TEST_F(LogDlgTest, SwitchingATypeOffDiscardsItsEntriesUntilItIsBackOn) {
  QAction* graph = qvl::ui::FindMenuAction(dialog->Menu(), CLogDlg::ID_TYPE_GRAPH);
  ASSERT_TRUE(graph);
  EXPECT_TRUE(graph->isChecked());
  EXPECT_TRUE(dialog->OnCommand(CLogDlg::ID_TYPE_GRAPH));
  EXPECT_FALSE(switches[0]);
  EXPECT_FALSE(graph->isChecked());
  Add(utl::kLogGraph, L"lost");
  Add(utl::kLogBBS, L"kept");
  // This tick has to run while the type is off. The entry is taken and dropped here, so switching
  // the type on again cannot bring it back.
  dialog->OnTimer();
  dialog->OnCommand(CLogDlg::ID_TYPE_GRAPH);
  EXPECT_TRUE(switches[0]);
  dialog->OnTimer();
  ASSERT_EQ(dialog->Entries().size(), 1u);
  EXPECT_EQ(dialog->Entries()[0].text, L"kept");

  dialog->OnCommand(CLogDlg::ID_TYPE_NONE);
  EXPECT_FALSE(switches[4]);
  Add(utl::kLogNone, L"none");
  dialog->OnTimer();
  EXPECT_EQ(dialog->Entries().size(), 1u);
}

TEST_F(LogDlgTest, KeepsTheNewestThousand) {
  // Two batches make the list overflow on the second tick: 1200 entries less the limit of 1000
  // drop numbers 0 to 199. The selection was on the last row and must end on row 999, although the
  // oldest rows have gone.
  for (int i = 0; i < 600; ++i) Add(utl::kLogFilter, std::to_wstring(i));
  dialog->OnTimer();
  for (int i = 600; i < 1200; ++i) Add(utl::kLogFilter, std::to_wstring(i));
  dialog->OnTimer();
  ASSERT_EQ(dialog->Entries().size(), 1000u);
  EXPECT_EQ(dialog->Entries().front().text, L"200");
  EXPECT_EQ(dialog->ListCtrl().GetItemCount(), 1000);
  EXPECT_EQ(dialog->ListCtrl().GetSelectedRow(), 999);
  EXPECT_EQ(dialog->DetailBox().toPlainText(), "");
}

TEST_F(LogDlgTest, WithNothingSelectedNewEntriesDoNotMoveTheSelection) {
  Add(utl::kLogGraph, L"a");
  dialog->OnTimer();
  // -1 clears the selection. New entries pull the selection along if it was on the last row or the
  // list was empty, so someone reading an older row is not moved away.
  dialog->ListCtrl().SelectRow(-1);
  Add(utl::kLogGraph, L"b");
  dialog->OnTimer();
  EXPECT_EQ(dialog->ListCtrl().GetSelectedRow(), -1);

  dialog->ListCtrl().SelectRow(0);  // not the last row either
  Add(utl::kLogGraph, L"c");
  dialog->OnTimer();
  EXPECT_EQ(dialog->ListCtrl().GetSelectedRow(), 0);
}

TEST_F(LogDlgTest, DetailOfTheSelectedEntryShowsBelow) {
  Add(utl::kLogGraph, L"title", L"line 1\nline 2");
  Add(utl::kLogGraph, L"plain");
  dialog->OnTimer();
  // The selection followed the end to the plain entry, which has no detail.
  EXPECT_EQ(dialog->DetailBox().toPlainText(), "");
  dialog->ListCtrl().SelectRow(0);
  EXPECT_EQ(dialog->DetailBox().toPlainText(), "line 1\nline 2");
  EXPECT_TRUE(dialog->DetailBox().isReadOnly());
}

TEST_F(LogDlgTest, CopyWritesTheDetailLinesUnderTheEntry) {
  Add(utl::kLogGraph, L"first", L"a\r\nb\nc");
  Add(utl::kLogBBS, L"second");
  dialog->OnTimer();
  const std::wstring time0 = Cell(0, 0);
  const std::wstring time1 = Cell(1, 0);
  // Each detail line repeats the entry's time and is marked with > and a tab. Both kinds of line
  // break in the detail are split, and the result is joined with \r\n without one at the end.
  const std::wstring first =
      time0 + L" : first\r\n" + time0 + L" : >\ta\r\n" + time0 + L" : >\tb\r\n" + time0 + L" : >\tc";
  dialog->ListCtrl().SelectRow(0);
  dialog->OnCommand(CLogDlg::ID_EDIT_COPY);
  EXPECT_EQ(qvl::ui::ClipboardText(), first);
  dialog->OnCommand(CLogDlg::ID_EDIT_COPY_ALL);
  EXPECT_EQ(qvl::ui::ClipboardText(), first + L"\r\n" + time1 + L" : second");
  dialog->ListCtrl().SelectRow(-1);
  dialog->OnCommand(CLogDlg::ID_EDIT_COPY);
  // Copying with no selection overwrites the earlier clipboard text with an empty one.
  EXPECT_EQ(qvl::ui::ClipboardText(), L"");
}

TEST_F(LogDlgTest, ClearEmptiesTheWindowOnlyAndNewEntriesStartAtRowZero) {
  Add(utl::kLogGraph, L"old", L"detail");
  dialog->OnTimer();
  // Added after the tick, so it still sits in the log when the window is cleared and must survive
  // until the next tick.
  Add(utl::kLogGraph, L"pending");
  dialog->OnCommand(CLogDlg::ID_EDIT_CLEAR);
  EXPECT_TRUE(dialog->Entries().empty());
  EXPECT_EQ(dialog->ListCtrl().GetItemCount(), 0);
  EXPECT_EQ(dialog->DetailBox().toPlainText(), "");
  EXPECT_EQ(log.PendingCount(), 1u);
  dialog->OnTimer();
  ASSERT_EQ(dialog->Entries().size(), 1u);
  EXPECT_EQ(Cell(0, 2), L"pending");
  EXPECT_EQ(dialog->ListCtrl().GetSelectedRow(), 0);
}

TEST_F(LogDlgTest, StatusBarShowsTheBufferFiguresWhileValid) {
  utl::BufferStatus status;
  status.valid = true;
  // Durations are divided by 10,000 to get milliseconds and rounded down: 5,009,999 gives 500, not
  // 501.
  status.buffer = 15'000'000;
  status.audioDuration = 5'009'999;
  status.audioPackets = 12;
  status.videoDuration = 20'000;
  status.videoPackets = 3;
  log.SetBufferStatus(status);
  dialog->OnTimer();
  EXPECT_EQ(dialog->StatusText(), "Buffer 1500ms / Audio 500ms (12) / Video 2ms (3)");
  // A default status is not valid, which has to blank the old figures rather than leave them
  // standing.
  log.SetBufferStatus({});
  dialog->OnTimer();
  EXPECT_EQ(dialog->StatusText(), "");
}

TEST_F(LogDlgTest, ClosingStopsTakingAndReopeningResumes) {
  EXPECT_EQ(dialog->windowTitle(), "ログ");
  // The fixture stopped the timer, so it is started again here. Otherwise the check that closing
  // stops it would pass without proving anything.
  dialog->Timer().start();
  dialog->OnCancel();
  EXPECT_FALSE(dialog->IsOpen());
  EXPECT_FALSE(dialog->Timer().isActive());
  Add(utl::kLogGraph, L"while closed");
  EXPECT_EQ(log.PendingCount(), 1u);
  dialog->Open();
  EXPECT_TRUE(dialog->Timer().isActive());
  EXPECT_EQ(dialog->Timer().interval(), 100);
  dialog->Timer().stop();
}

TEST_F(LogDlgTest, LayoutGivesTheDetailBoxTheHundredPixelsAboveTheStatusBar) {
  dialog->resize(400, 400);
  // In the window's coordinates: the panes sit in the split control, the bar between them.
  auto inWindow = [&](const QWidget& w) { return QRect(w.mapTo(dialog.get(), QPoint(0, 0)), w.size()); };
  const QRect detail = inWindow(dialog->DetailBox());
  const QRect list = inWindow(dialog->ListCtrl());
  EXPECT_EQ(detail.height(), 100);
  // QRect::bottom() is the last row inside the rectangle, so the edge below it is one more.
  EXPECT_EQ(detail.bottom() + 1, dialog->findChild<QStatusBar*>()->geometry().top());
  EXPECT_EQ(list.bottom() + 1 + dialog->Panes().barWidth, detail.top());
  // 90 pixels cannot hold even the detail box, and the list gives way down to a height of 0.
  dialog->resize(400, 90);
  EXPECT_EQ(dialog->ListCtrl().geometry().height(), 0);
}

TEST_F(LogDlgTest, RightClickShowsTheEditMenu) {
  QStringList texts;
  // Replaces the step that shows the menu, so that no popup opens and waits for input. The empty
  // text among the results is the separator.
  dialog->showMenu = [&](QMenu& menu, const QPoint&) {
    for (QAction* action : menu.actions()) texts << action->text();
  };
  emit dialog->ListCtrl().customContextMenuRequested(QPoint(5, 5));
  EXPECT_EQ(texts, (QStringList{"すべてコピー", "コピー", "", "クリア"}));
}

TEST_F(LogDlgTest, LayoutGoesInAndOutAndAStatusClickTogglesTheDetail) {
  dialog->resize(400, 400);
  const CLogDlg::Layout defaults = dialog->GetLayout();
  EXPECT_EQ(defaults.split, CLogDlg::kDetailHeight);
  EXPECT_TRUE(defaults.detailShown);
  EXPECT_EQ(defaults.columns[0], 80);
  // The values are the column widths, the height of the detail box and whether it is shown. The
  // new split takes effect at once, without a further resize.
  dialog->SetLayout({{90, 70, 120}, 150, true});
  const CLogDlg::Layout set = dialog->GetLayout();
  EXPECT_EQ(set.columns[0], 90);
  EXPECT_EQ(set.columns[1], 70);
  EXPECT_EQ(set.split, 150);
  EXPECT_EQ(dialog->DetailBox().height(), 150);
  QTest::mouseClick(&dialog->StatusBar(), Qt::LeftButton);
  EXPECT_FALSE(dialog->GetLayout().detailShown);
  EXPECT_FALSE(dialog->DetailBox().isVisible());
  EXPECT_GT(dialog->ListCtrl().height(), 200);  // the list takes the whole client area
  // Takes the same switch back without the mouse, so the detail is shown again.
  dialog->ToggleDetail();
  EXPECT_TRUE(dialog->GetLayout().detailShown);
}

}  // namespace
