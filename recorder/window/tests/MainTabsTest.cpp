/*
 * Exercises the reorderable tab strip and the main dialog that fills it, first with bare strips
 * and static helpers, then with a whole CMainDlg running on the fixture's app settings. Two
 * numberings run through the cases: tabText, tabRect and currentIndex count positions on screen,
 * while GetItemText, SetCurSel, GetCurSel and HitTest use logical indices, and Order() lists the
 * logical index at each screen position. A third number, the table entry index, is what the
 * settings remember and the toggle commands carry; it differs from the logical index once an entry
 * is hidden. Dialog cases write their settings before Open(), because the tabs, the remembered tab
 * and the saved order are taken up there. Posted messages take effect only after processEvents,
 * whereas a direct tab change or sendEvent acts at once.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStatusBar>

#include <gtest/gtest.h>

#include "platform/ui/MenuTable.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/tests/QtTestApp.h"
#include "recorder/window/MainApp.h"
#include "recorder/window/MainDlg.h"
#include "recorder/window/ReorderTabCtrl.h"
#include "recorder/window/WindowMessages.h"
#include "recorder/window/tests/WindowFixture.h"

using qvl::ui::FromQString;

namespace {

// Reads from left to right as shown on screen, so a moved tab changes this list even though its
// logical index stays the same.
std::vector<std::wstring> Captions(const QTabBar& strip) {
  std::vector<std::wstring> texts;
  for (int v = 0; v < strip.count(); ++v) texts.push_back(FromQString(strip.tabText(v)));
  return texts;
}

// The letter encodes the logical index (A is 0, D is 3), so a caption read after a move tells
// which logical tab sits there. The fixed size gives tabRect a definite layout although the strip
// is not shown.
CReorderTabCtrl& FourTabs(CReorderTabCtrl& strip) {
  for (int i = 0; i < 4; ++i) strip.InsertItem(i, QString(QChar(u'A' + i)));
  strip.resize(400, 30);
  return strip;
}

class MainTabsTest : public WindowFixture {
protected:
  // Hooks are installed before OnInitDialog so that calls made while the dialog starts up are
  // recorded too; a case can then check that none came. The event loop runs once afterwards to
  // deliver what start-up posted. The hooks capture the fixture, so the returned dialog must be
  // destroyed before it, as a local in the test body is.
  std::unique_ptr<CMainDlg> Open() {
    auto dialog = std::make_unique<CMainDlg>(app);
    app.mainWindow = dialog->Handle();
    dialog->commands.On(kCmdRefresh, [this] { ++refreshes; });
    dialog->showChannelView = [this](int kind, int rows) { shown.push_back({kind, rows}); };
    dialog->OnInitDialog();
    QCoreApplication::processEvents();
    return dialog;
  }
  // The cases below see page 0 for channel kinds, page 1 for the filter tab and page 2 for the
  // download tab. The result is dereferenced unchecked, so call this only after Open().
  QStackedWidget& Pages(CMainDlg& dialog) { return *dialog.findChild<QStackedWidget*>(); }

  int refreshes = 0;
  // One pair per showChannelView call, the tab kind first and the row argument second.
  std::vector<std::pair<int, int>> shown;
};


// Walks one strip through move, select, rename, hit test, delete and insert, each step building on
// the order left by the one before. After the move the order is {1, 2, 3, 0}: logical 0 stands at
// screen position 3, and the calls that take logical indices must translate through it.
TEST(ReorderTabCtrl, LogicalIndicesFollowTheOrderVector) {
  QtTestApp();
  CReorderTabCtrl strip;
  FourTabs(strip);
  EXPECT_EQ(strip.Order(), (std::vector<int>{0, 1, 2, 3}));
  // The destination comes first and the source second, both as screen positions.
  strip.MoveTab(3, 0);  // A to the end
  EXPECT_EQ(Captions(strip), (std::vector<std::wstring>{L"B", L"C", L"D", L"A"}));
  EXPECT_EQ(strip.Order(), (std::vector<int>{1, 2, 3, 0}));
  EXPECT_EQ(strip.GetItemText(0), QStringLiteral("A"));
  strip.SetCurSel(0);
  EXPECT_EQ(strip.currentIndex(), 3);
  EXPECT_EQ(strip.GetCurSel(), 0);
  strip.SetItemText(2, QStringLiteral("C2"));
  EXPECT_EQ(strip.tabText(1), QStringLiteral("C2"));
  EXPECT_EQ(strip.HitTest(strip.tabRect(3).center()), 0);
  // Deleting logical 1 (B, visual 0) renumbers the later logical indices.
  strip.DeleteItem(1);
  EXPECT_EQ(Captions(strip), (std::vector<std::wstring>{L"C2", L"D", L"A"}));
  // {1, 2, 3, 0} without the 1 is {2, 3, 0}; the indices above the deleted one then drop by one,
  // giving {1, 2, 0}. The selected tab A had index 0, below the deleted one, and keeps it.
  EXPECT_EQ(strip.Order(), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(strip.GetCurSel(), 0);
  // Inserting logical 1 again goes where order[1] points.
  strip.InsertItem(1, QStringLiteral("B"));
  EXPECT_EQ(strip.count(), 4);
  EXPECT_EQ(strip.GetItemText(1), QStringLiteral("B"));
  strip.DeleteAllItems();
  EXPECT_TRUE(strip.Order().empty());
  EXPECT_EQ(strip.GetCurSel(), -1);
}

// An order is accepted only if it names each logical index exactly once. The three refused ones
// are too short, repeat an index and run out of range, and the captions checked afterwards show
// that a refusal leaves the strip untouched.
TEST(ReorderTabCtrl, ApplyOrderNeedsAWholePermutation) {
  QtTestApp();
  CReorderTabCtrl strip;
  FourTabs(strip);
  strip.SetCurSel(1);
  EXPECT_FALSE(strip.ApplyOrder({0, 1, 2}));        // a tab hidden since
  EXPECT_FALSE(strip.ApplyOrder({0, 1, 1, 3}));     // hand-edited: B twice, C lost
  EXPECT_FALSE(strip.ApplyOrder({0, 1, 2, 7}));
  EXPECT_EQ(Captions(strip), (std::vector<std::wstring>{L"A", L"B", L"C", L"D"}));
  // Each element names the logical tab for that screen position, so {2, 0, 3, 1} reads C, A, D, B.
  EXPECT_TRUE(strip.ApplyOrder({2, 0, 3, 1}));
  EXPECT_EQ(Captions(strip), (std::vector<std::wstring>{L"C", L"A", L"D", L"B"}));
  EXPECT_EQ(strip.GetCurSel(), 1);  // B stays selected where it went
  EXPECT_EQ(strip.currentIndex(), 3);
  CReorderTabCtrl single;
  single.InsertItem(0, QStringLiteral("A"));
  // With one tab there is nothing to rearrange, so even the complete permutation {0} returns
  // false.
  EXPECT_FALSE(single.ApplyOrder({0}));
}

// A drop picks a gap between tabs: the left half of tab n means gap n, the right half gap n + 1.
// Taking the source out first shifts the gaps behind it down by one. Dragging tab 0 to the left
// half of tab 2 picks gap 2, which becomes position 1 and gives B, A, C, D; dragging tab 3 to the
// right half of tab 1 also picks gap 2, which stays 2 and gives A, B, D, C. Gaps on either side of
// the source change nothing.
TEST(ReorderTabCtrl, DropBesideTheSourceMovesNothingElsewhereWhereTheMarkerIs) {
  QtTestApp();
  struct Case {
    int source;
    int over;       // the tab the drop is over
    bool leftHalf;  // in its left half
    std::vector<std::wstring> result;
  } cases[] = {
      {1, 1, false, {L"A", L"B", L"C", L"D"}},  // the source's own right half
      {1, 2, true, {L"A", L"B", L"C", L"D"}},   // the next tab's left half
      {1, 0, false, {L"A", L"B", L"C", L"D"}},  // the previous tab's right half
      {1, 0, true, {L"B", L"A", L"C", L"D"}},
      {1, 3, false, {L"A", L"C", L"D", L"B"}},
      {0, 2, true, {L"B", L"A", L"C", L"D"}},   // before C: between B and C
      {0, 2, false, {L"B", L"C", L"A", L"D"}},  // after C
      {3, 1, false, {L"A", L"B", L"D", L"C"}},  // after B
  };
  // A new strip for each case keeps one case's move from altering the start order of the next.
  for (const auto& c : cases) {
    CReorderTabCtrl strip;
    FourTabs(strip);
    strip.SetDragAllowed(true);
    strip.BeginDrag(strip.tabRect(c.source).center());
    const QRect over = strip.tabRect(c.over);
    const int x = c.leftHalf ? over.left() + 2 : over.right() - 2;
    strip.UpdateDropMarker(x, over.center().y());
    // QRect::right() is the last pixel inside the tab, hence the + 1 to reach the shared border.
    // The marker is two pixels wide and straddles that border, so the right half of one tab and
    // the left half of its neighbour mark the same place.
    const int edge = c.leftHalf ? over.left() : over.right() + 1;
    EXPECT_EQ(strip.DropMarker(), QRect(edge - 1, over.top(), 2, over.height()));
    strip.EndDrag(true);
    EXPECT_EQ(Captions(strip), c.result) << c.source << " over " << c.over << (c.leftHalf ? " left" : " right");
    EXPECT_FALSE(strip.Dragging());
  }
}

// Sends the press, move and release through the widget's own event handling instead of calling
// BeginDrag and EndDrag. The pointer ends in the right half of C, so A lands after it when
// dragging is allowed; otherwise the same gesture leaves the order alone.
TEST(ReorderTabCtrl, MouseDragReordersOnlyWhenAllowed) {
  QtTestApp();
  for (bool allowed : {false, true}) {
    CReorderTabCtrl strip;
    FourTabs(strip);
    strip.SetDragAllowed(allowed);
    int changes = 0;
    strip.onSelChange = [&] { ++changes; };
    const QPoint from = strip.tabRect(0).center();
    const QPoint to(strip.tabRect(2).right() - 2, from.y());
    QMouseEvent press(QEvent::MouseButtonPress, from, strip.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&strip, &press);
    // A move event names no button as its cause; the held left button appears only in the buttons
    // argument, as Qt reports a real drag.
    QMouseEvent move(QEvent::MouseMove, to, strip.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&strip, &move);
    EXPECT_EQ(strip.Dragging(), allowed);
    QMouseEvent release(QEvent::MouseButtonRelease, to, strip.mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&strip, &release);
    EXPECT_EQ(Captions(strip), allowed ? (std::vector<std::wstring>{L"B", L"C", L"A", L"D"})
                                       : (std::vector<std::wstring>{L"A", L"B", L"C", L"D"}));
    EXPECT_EQ(changes, 0);  // A was already selected; moving it is no tab change
  }
}

// Six tabs at four to a row make rows 0 to 3 and 4 to 5. The row holding the selection is drawn at
// the bottom, so selecting a tab in the other row swaps the two. VisualRect gives the wrapped
// place of a tab and agrees with tabRect again once the strip is back to one row.
TEST(ReorderTabCtrl, MultiLineWrapsWithTheSelectedRowNextToThePage) {
  QtTestApp();
  CReorderTabCtrl strip;
  for (int i = 0; i < 6; ++i) strip.InsertItem(i, QStringLiteral("タブ%1").arg(i));
  strip.SetMultiLine(true);
  strip.resize(2000, 30);
  strip.show();
  QCoreApplication::processEvents();
  ASSERT_EQ(strip.RowCount(), 1);
  // The width is measured while everything fits on one row, so the wrap below does not depend on
  // the font. The extra half tab leaves slack for captions of slightly different width without
  // making room for a fifth.
  const int tabWidth = strip.VisualRect(0).width();
  strip.resize(tabWidth * 4 + tabWidth / 2, 30);  // four tabs to a row
  QCoreApplication::processEvents();
  EXPECT_FALSE(strip.usesScrollButtons());
  ASSERT_EQ(strip.RowCount(), 2);
  const int rowHeight = strip.VisualRect(0).height();
  EXPECT_EQ(strip.sizeHint().height(), 2 * rowHeight);
  // Tab 0 is selected: its row is the lower one.
  EXPECT_EQ(strip.VisualRect(0).top(), rowHeight);
  EXPECT_EQ(strip.VisualRect(3).top(), rowHeight);
  EXPECT_EQ(strip.VisualRect(4), QRect(0, 0, strip.VisualRect(4).width(), rowHeight));
  // A press on a tab of the upper row selects it, and that row moves down.
  int changes = 0;
  strip.onSelChange = [&] { ++changes; };
  const QPoint at = strip.VisualRect(5).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, strip.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(&strip, &press);
  EXPECT_EQ(strip.GetCurSel(), 5);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(strip.VisualRect(5).top(), rowHeight);
  EXPECT_EQ(strip.VisualRect(0).top(), 0);
  EXPECT_EQ(strip.HitTest(strip.VisualRect(2).center()), 2);
  // Dropping onto the other row goes where the marker is.
  strip.SetDragAllowed(true);
  strip.BeginDrag(strip.VisualRect(5).center());
  // The left half of tab 1 picks the gap before it, so tab 5 crosses from one row to the other and
  // ends at position 1. Its logical index, and with it the selection, remains 5.
  strip.UpdateDropMarker(strip.VisualRect(1).left() + 2, strip.VisualRect(1).center().y());
  strip.EndDrag(true);
  EXPECT_EQ(FromQString(strip.tabText(1)), L"タブ5");
  EXPECT_EQ(strip.GetCurSel(), 5);
  // Back to one row: Qt's own layout and scrolling again.
  strip.SetMultiLine(false);
  EXPECT_TRUE(strip.usesScrollButtons());
  EXPECT_EQ(strip.RowCount(), 1);
  EXPECT_EQ(strip.VisualRect(2), strip.tabRect(2));
}

// A negative delta steps forward and a positive one back, wrapping at both ends: from 8 of 9, -120
// gives 0, and from 0, 120 gives 8. With nothing selected (-1) a forward step starts at the first
// tab and a backward one at the last. The result -1 means no step, which is the answer for an
// empty strip or a delta of 0.
TEST(ReorderTabCtrl, WheelStepsWrapAround) {
  struct Case {
    int current, count, delta, next;
  } cases[] = {{8, 9, -120, 0}, {0, 9, -120, 1}, {0, 9, 120, 8}, {4, 9, 120, 3},
               {0, 0, -120, -1}, {3, 9, 0, -1}, {-1, 9, -120, 0}, {-1, 9, 120, 8}};
  for (const auto& c : cases) EXPECT_EQ(CReorderTabCtrl::WheelStep(c.current, c.count, c.delta), c.next);
}

// The download caption drops leading parts that are zero: 2, 3, 10 shows all three, 0, 3, 10 shows
// (3/10), and with all of them zero the brackets go as well. The channel caption uses the plain
// count only and ignores the other three.
TEST(MainTabCaption, CountsAsTheTabShowsThem) {
  MainTabTable::Entry download{true, L"ダウンロード", MainTabTable::kDownload, 1};
  MainTabTable::Entry channel{true, L"チャンネル", MainTabTable::kChannel, 1};
  struct Case {
    MainTabTable::Entry entry;
    int count, recording, inProgress, all;
    std::wstring caption;
  } cases[] = {
      {download, 0, 2, 3, 10, L"ダウンロード(2/3/10)"},
      {download, 0, 0, 3, 10, L"ダウンロード(3/10)"},
      {download, 0, 0, 0, 10, L"ダウンロード(10)"},
      {download, 0, 0, 0, 0, L"ダウンロード"},
      {channel, 25, 0, 0, 0, L"チャンネル(25)"},
      {channel, 0, 0, 0, 0, L"チャンネル"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CMainDlg::MainTabCaption(c.entry, c.count, c.recording, c.inProgress, c.all), c.caption);
  }
  // With number at 0 an entry shows its bare name, whatever the counts are.
  download.number = 0;
  channel.number = 0;
  EXPECT_EQ(CMainDlg::MainTabCaption(download, 0, 2, 3, 10), L"ダウンロード");
  EXPECT_EQ(CMainDlg::MainTabCaption(channel, 25, 0, 0, 0), L"チャンネル");
  EXPECT_EQ(CMainDlg::SubTabCaption(L"すべて", 3), L"すべて(3)");
  // The ampersand comes back single here, unlike in the main strip's tab texts, where it is
  // doubled.
  EXPECT_EQ(CMainDlg::SubTabCaption(L"YP A&B", 0), L"YP A&B");
}

// Entry 2 is disabled and gets no tab, so entries 0, 1, 3 and 4 fill positions 0 to 3. Every step
// checks that the remembered value is the entry index: picking position 3 stores 4.
TEST_F(MainTabsTest, TabsFromTheTableWithTheLastOneSelected) {
  app.settings.mainTabs = MainTabTable();
  app.settings.mainTabs.Add(true, L"新着", 0, 0);
  app.settings.mainTabs.Add(true, L"チャンネル & YP", 1, 0);
  app.settings.mainTabs.Add(false, L"お気に入り", 2, 0);
  app.settings.mainTabs.Add(true, L"ダウンロード", 7, 1);
  app.settings.mainTabs.Add(true, L"フィルタ", 8, 0);
  app.settings.tabMainLast = 3;  // the download entry: position 2
  auto dialog = Open();
  auto& strip = *dialog->MainTabs();
  // QTabBar reads a single & as a shortcut marker, so the strip holds a doubled one to display it
  // literally.
  EXPECT_EQ(Captions(strip), (std::vector<std::wstring>{L"新着", L"チャンネル && YP", L"ダウンロード", L"フィルタ"}));
  EXPECT_EQ(strip.GetCurSel(), 2);
  EXPECT_EQ(dialog->CurrentTabKind(), MainTabTable::kDownload);
  EXPECT_EQ(Pages(*dialog).currentIndex(), 2);
  // Starting on the download tab must not ask for a channel view; the hook was already in place
  // during start-up, so a call would have been recorded.
  EXPECT_TRUE(shown.empty());
  // The user picks the channel tab: the channel page with the channel view's rows.
  strip.setCurrentIndex(1);
  EXPECT_EQ(app.settings.tabMainLast, 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, MainTabTable::kChannel);
  EXPECT_EQ(Pages(*dialog).currentIndex(), 0);
  strip.setCurrentIndex(3);
  EXPECT_EQ(app.settings.tabMainLast, 4);
  EXPECT_EQ(Pages(*dialog).currentIndex(), 1);
}

// A remembered entry without a tab cannot be selected. The dialog falls back to the first position
// and writes that entry back, so the stale value does not survive the start.
TEST_F(MainTabsTest, AHiddenLastEntryStartsOnTheFirstTab) {
  app.settings.mainTabs.SetVisible(1, false);
  app.settings.tabMainLast = 1;
  auto dialog = Open();
  EXPECT_EQ(dialog->MainTabs()->GetCurSel(), 0);
  EXPECT_EQ(app.settings.tabMainLast, 0);
}

TEST_F(MainTabsTest, CountsChangeTheCaptions) {
  app.settings.mainTabs = MainTabTable();
  const MainTabTable defaults = MainTabTable::Defaults();
  // Rebuilds the default table with number set to 1 for each entry, so that every caption is
  // allowed to show its counts.
  for (const auto& e : defaults.Entries()) app.settings.mainTabs.Add(e.enable, e.name, e.kind, 1);
  CChannelList::Texts texts;
  texts[CChannelList::kTextName] = L"ch";
  for (const wchar_t* id : {L"AAAA", L"BBBB", L"CCCC"}) {
    texts[CChannelList::kTextId] = id;
    app.downloadList.AddItem(CChannelList::CItem(L"YP", L"", false, 0, 0, texts));
  }
  // The three items above supply the last figure of the caption, these two increments the middle
  // one and the active increment the first, which gives (1/2/3).
  app.downloadList.IncrementDownloadCount();
  app.downloadList.IncrementDownloadCount();
  app.downloadList.IncrementActiveCount();
  auto dialog = Open();
  // Taken after Open() so that recounts done at start-up do not satisfy the check below.
  const int before = dialog->recounts;
  dialog->Handle().PostApp(kMsgCountsChanged);
  QCoreApplication::processEvents();
  EXPECT_GT(dialog->recounts, before);
  const auto captions = Captions(*dialog->MainTabs());
  EXPECT_EQ(captions[7], L"ダウンロード(1/2/3)");
  EXPECT_EQ(captions[8], L"フィルタ");  // no filters
  EXPECT_EQ(captions[1], L"チャンネル");  // no channels
}

// The saved order names nine tabs but only eight exist, so it is no whole permutation and is
// refused. Hiding entry 6 also moves entries 7 and 8 down to logical indices 6 and 7.
TEST_F(MainTabsTest, SearchTabHiddenMovesTheLaterTabsAndDropsANineTabOrder) {
  app.settings.mainTabs.SetVisible(6, false);
  app.settings.tabMainOrder = {8, 0, 1, 2, 3, 4, 5, 6, 7};
  auto dialog = Open();
  auto& strip = *dialog->MainTabs();
  ASSERT_EQ(strip.count(), 8);
  EXPECT_EQ(FromQString(strip.GetItemText(6)), L"ダウンロード");
  EXPECT_EQ(FromQString(strip.GetItemText(7)), L"フィルタ");
  EXPECT_EQ(FromQString(strip.tabText(0)), L"新着");  // table order: the saved order was not applied
}

// Covers both directions: the saved order is applied on opening, and StoreWindowState writes the
// strip's current order back. Moving the filter tab from position 0 to 8 undoes the saved order,
// leaving plain 0 to 8.
TEST_F(MainTabsTest, SavedOrderIsAppliedAndStoredBack) {
  app.settings.tabMainOrder = {8, 0, 1, 2, 3, 4, 5, 6, 7};
  auto dialog = Open();
  auto& strip = *dialog->MainTabs();
  EXPECT_EQ(FromQString(strip.tabText(0)), L"フィルタ");
  EXPECT_EQ(strip.GetCurSel(), 1);  // still the channel tab, now second
  strip.MoveTab(8, 0);
  dialog->StoreWindowState();
  EXPECT_EQ(app.settings.tabMainOrder, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

// Each toggle command is kCmdMainTabToggleFirst plus a table entry index. Entry indices do not
// shift when tabs disappear, which is why the loop can hide all nine with consecutive ids.
TEST_F(MainTabsTest, HidingTabsFromTheMenu) {
  app.settings.tabMainLast = 8;
  auto dialog = Open();
  auto& strip = *dialog->MainTabs();
  ASSERT_EQ(strip.GetCurSel(), 8);
  // Hiding the selected last tab selects the one before it.
  dialog->commands.Dispatch(kCmdMainTabToggleFirst + 8);
  EXPECT_EQ(strip.count(), 8);
  EXPECT_FALSE(app.settings.mainTabs.IsVisible(8));
  EXPECT_EQ(strip.GetCurSel(), 7);
  EXPECT_EQ(app.settings.tabMainLast, 7);
  EXPECT_EQ(Pages(*dialog).currentIndex(), 2);
  // Shown again: a tab at its place, its caption from the next recount.
  dialog->commands.Dispatch(kCmdMainTabToggleFirst + 8);
  EXPECT_EQ(strip.count(), 9);
  QCoreApplication::processEvents();
  EXPECT_EQ(FromQString(strip.GetItemText(8)), L"フィルタ");
  dialog->commands.Dispatch(kCmdMainTabToggleFirst + 9);  // not a table entry
  EXPECT_EQ(strip.count(), 9);
  for (int t = 0; t < 9; ++t) dialog->commands.Dispatch(kCmdMainTabToggleFirst + t);
  EXPECT_EQ(strip.count(), 0);
  // The dialog is never shown here, so isVisible would be false in any case; isHidden tells
  // whether the pages themselves were hidden.
  EXPECT_TRUE(Pages(*dialog).isHidden());
  // Reset shows every tab in table order again.
  dialog->commands.Dispatch(kCmdMainTabReset);
  EXPECT_EQ(strip.count(), 9);
  EXPECT_EQ(strip.Order(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_FALSE(Pages(*dialog).isHidden());
}

// The menu has six fixed actions followed by one per table entry, hidden entries included, so that
// a hidden tab can be brought back. Each action carries its command id as data, and FindMenuAction
// looks it up by that id.
TEST_F(MainTabsTest, StripMenuListsEveryEntryByItsKindName) {
  app.settings.mainTabs = MainTabTable::Defaults();
  app.settings.mainTabs.SetVisible(5, false);
  app.settings.tabMainDrag = 0;
  auto dialog = Open();
  // The test owns the menu. Being declared after the dialog, it is destroyed first.
  std::unique_ptr<QMenu> menu(dialog->BuildMainTabMenu());
  const auto actions = menu->actions();
  ASSERT_EQ(actions.size(), 6 + 9);
  EXPECT_EQ(actions[0]->data().toInt(), kCmdMainTabSettings);
  EXPECT_TRUE(actions[1]->isSeparator());
  QAction* drag = qvl::ui::FindMenuAction(*menu, kCmdMainTabDrag);
  ASSERT_TRUE(drag);
  EXPECT_FALSE(drag->isChecked());
  EXPECT_EQ(actions[4]->data().toInt(), kCmdMainTabReset);
  EXPECT_TRUE(actions[5]->isSeparator());
  QAction* ignored = qvl::ui::FindMenuAction(*menu, kCmdMainTabToggleFirst + 5);
  ASSERT_TRUE(ignored);
  EXPECT_EQ(FromQString(ignored->text()), L"無視");
  EXPECT_FALSE(ignored->isChecked());
  EXPECT_TRUE(qvl::ui::FindMenuAction(*menu, kCmdMainTabToggleFirst + 0)->isChecked());
  // The drag entry turns dragging on.
  drag->trigger();
  EXPECT_EQ(app.settings.tabMainDrag, 1);
  EXPECT_TRUE(dialog->MainTabs()->DragAllowed());
  // The settings entry opens the display dialog on its first page.
  int display = 0;
  // Starts from a page other than 0, so that the reset to the first page can be observed.
  app.settings.dialogMain = 3;
  dialog->commands.On(kCmdDisplaySettings, [&] { ++display; });
  qvl::ui::FindMenuAction(*menu, kCmdMainTabSettings)->trigger();
  EXPECT_EQ(display, 1);
  EXPECT_EQ(app.settings.dialogMain, 0);
}

// Click times are passed in, so no real waiting is needed. The limit is exclusive: with an
// interval of 400, clicks at 10000 and 10399 refresh, while 20000 and 20400 do not. A tab change
// between two clicks also breaks the pair, even at 1 ms apart.
TEST_F(MainTabsTest, SecondClickOnTheSameTabWithinTheDoubleClickTimeRefreshes) {
  auto dialog = Open();
  auto& strip = *dialog->MainTabs();
  const int interval = QApplication::doubleClickInterval();
  dialog->OnMainTabClick(10000);
  dialog->OnMainTabClick(10000 + interval - 1);
  EXPECT_EQ(refreshes, 1);
  dialog->OnMainTabClick(20000);
  dialog->OnMainTabClick(20000 + interval);  // too late
  EXPECT_EQ(refreshes, 1);
  dialog->OnMainTabClick(30000);
  strip.setCurrentIndex(4);  // another tab
  dialog->OnMainTabClick(30001);
  EXPECT_EQ(refreshes, 1);
}

// The wheel steps a strip only when the pointer is over it and neither a modifier nor a mouse
// button is held. The return value tells whether the wheel was used. The dialog is sized and shown
// first because the pointer position is given in global coordinates.
TEST_F(MainTabsTest, WheelOverTheStripWrapsFromTheLastTabToTheFirst) {
  app.settings.tabMainLast = 8;
  auto dialog = Open();
  dialog->resize(800, 400);
  dialog->show();
  auto& strip = *dialog->MainTabs();
  const QPoint over = strip.mapToGlobal(strip.tabRect(0).center());
  EXPECT_FALSE(dialog->OnMouseWheel(-120, Qt::ControlModifier, Qt::NoButton, over));
  EXPECT_FALSE(dialog->OnMouseWheel(-120, Qt::NoModifier, Qt::LeftButton, over));
  EXPECT_EQ(strip.GetCurSel(), 8);
  EXPECT_TRUE(dialog->OnMouseWheel(-120, Qt::NoModifier, Qt::NoButton, over));
  EXPECT_EQ(strip.GetCurSel(), 0);
  EXPECT_EQ(app.settings.tabMainLast, 0);
  EXPECT_TRUE(dialog->OnMouseWheel(120, Qt::NoModifier, Qt::NoButton, over));
  EXPECT_EQ(strip.GetCurSel(), 8);
  const QPoint away = dialog->mapToGlobal(QPoint(400, 300));
  EXPECT_FALSE(dialog->OnMouseWheel(-120, Qt::NoModifier, Qt::NoButton, away));
  // The page's sub-tab strip, once it exists, steps the same way and tells the page.
  QTabBar yellowPages(dialog.get());
  for (const char* name : {"すべて", "YP1", "YP2"}) yellowPages.addTab(QString::fromUtf8(name));
  yellowPages.setGeometry(0, 300, 300, 30);
  yellowPages.show();
  int stripChanged = -1;
  dialog->subTabChanged = [&](int which) { stripChanged = which; };
  dialog->SetSubTabStrips(&yellowPages, nullptr);
  // One step back from the first of three sub-tabs wraps to index 2. The callback receives 0, the
  // place of this strip in SetSubTabStrips.
  EXPECT_TRUE(dialog->OnMouseWheel(120, Qt::NoModifier, Qt::NoButton, yellowPages.mapToGlobal(QPoint(10, 10))));
  EXPECT_EQ(yellowPages.currentIndex(), 2);
  EXPECT_EQ(stripChanged, 0);
  // The dialog outlives the local strip, so its pointer is withdrawn before the strip goes out of
  // scope.
  dialog->SetSubTabStrips(nullptr, nullptr);
}

// The flags carry over from case to case, so the order of the table matters. Tabs 0 and 6 flip the
// channel flag to 1 and back to 0, tab 7 flips the download flag the same way, and tab 8 changes
// neither. Each flip lays out its own page once, hence two layouts apiece.
TEST_F(MainTabsTest, StatusBarClickTogglesTheInformationBarOfTheTabKind) {
  auto dialog = Open();
  auto& strip = *dialog->MainTabs();
  int channelLayouts = 0, downloadLayouts = 0;
  dialog->relayoutChannelPage = [&] { ++channelLayouts; };
  dialog->relayoutDownloadPage = [&] { ++downloadLayouts; };
  struct Case {
    int tab;
    int channel, download;
  } cases[] = {{7, 0, 1}, {0, 1, 1}, {6, 0, 1}, {8, 0, 1}, {7, 0, 0}};
  for (const auto& c : cases) {
    strip.SetCurSel(c.tab);
    dialog->OnStatusBarClick();
    EXPECT_EQ(app.settings.infoChannel, c.channel) << c.tab;
    EXPECT_EQ(app.settings.infoDownload, c.download) << c.tab;
  }
  EXPECT_EQ(channelLayouts, 2);
  EXPECT_EQ(downloadLayouts, 2);
  // A click on a pane does the same.
  strip.SetCurSel(7);
  QLabel* pane = nullptr;
  for (QLabel* label : dialog->statusBar()->findChildren<QLabel*>()) {
    if (label->text() == QStringLiteral("停止")) pane = label;
  }
  ASSERT_TRUE(pane);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), pane->mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(pane, &press);
  EXPECT_EQ(app.settings.infoDownload, 1);
}

// The posted message goes to the handler of the page in front only. Download reaches 2 through the
// tab change and the second message, while channel stays at 1 from the first.
TEST_F(MainTabsTest, RefreshDoneRunsTheVisiblePagesHandler) {
  auto dialog = Open();
  int channel = 0, download = 0;
  dialog->channelItemChanged = [&] { ++channel; };
  dialog->downloadItemChanged = [&] { ++download; };
  dialog->Handle().PostApp(kMsgRefreshDone);
  QCoreApplication::processEvents();
  EXPECT_EQ(channel, 1);
  dialog->MainTabs()->setCurrentIndex(7);  // the download tab: its handler runs on the change too
  EXPECT_EQ(download, 1);
  dialog->Handle().PostApp(kMsgRefreshDone);
  QCoreApplication::processEvents();
  EXPECT_EQ(download, 2);
  EXPECT_EQ(channel, 1);
}

}  // namespace
