/*
 * Drives the filter page without a main window: its callbacks are replaced by counters and
 * captured values, and its editors by scripted answers. A test fills the filters, opens the page,
 * selects rows and dispatches command ids, then compares the stored filters with the list. Page
 * and test work on one settings object, so a change made on either side is seen by the other.
 * saves separates commands that write the filter file from those that only change memory, and
 * reapplied counts how often the filters were run again over the channels.
 */
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include "platform/ui/AppMessageEvent.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/tests/QtTestApp.h"
#include <QTimer>

#include "platform/ui/DialogUnits.h"
#include "recorder/dialogs/ConfigTabDetail5.h"
#include "recorder/dialogs/ConfigTabSearch1.h"
#include "recorder/filters/FilterTexts.h"
#include "recorder/lists/FilterListCtrl.h"
#include "recorder/settings/RecorderSettings.h"
#include "recorder/window/ReserveDlg.h"

namespace {

using Item = CReserveList::CItem;

class ReserveDlgTest : public ::testing::Test {
protected:
  // The column definitions go in before the page is opened, each with the current count as its
  // position, so they are numbered 0, 1, 2 and so on. The callbacks capture this, which is sound
  // as the page is a member of the same fixture.
  ReserveDlgTest() {
    for (const auto& d : ColumnSettingTable::FilterDefaults())
      settings.filterColumns.Add(d.shown, d.caption, settings.filterColumns.GetCount(), d.align, d.width);
    tab.reapplyChannelSettings = [this] { ++reapplied; };
    tab.setStatusText = [this](const std::wstring& text) { status = text; };
    tab.saveFilterXml = [this] {
      ++saves;
      return true;
    };
    tab.setTitle = [this](const std::wstring& text) { title = text; };
    // A later call for the same id replaces the earlier one, so a test sees the last state asked
    // for.
    tab.setCommandState = [this](int id, std::optional<bool> enabled, std::optional<bool> checked) {
      commandStates[id] = {enabled, checked};
    };
  }

  // Filter "A" gets the pattern "pA", so names and patterns can be told apart in the results. The
  // page is opened here, so settings it reads on opening, such as the column order, have to be set
  // before this call.
  void Fill(const std::vector<std::wstring>& names) {
    for (const auto& name : names) {
      Item f = NewFilterDefaults(name, L"p" + name);
      settings.filters.AddItem(f);
    }
    tab.OnInitDialog();
  }
  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    for (int i = 0; i < settings.filters.GetCount(); ++i) {
      std::wstring name;
      settings.filters.GetName(i, &name);
      names.push_back(name);
    }
    return names;
  }
  // Rows are added one at a time in the order given, so a test can select them out of row order,
  // and the page sees a selection change at each step.
  void Select(std::initializer_list<int> rows) {
    CFilterListCtrl* list = tab.List();
    list->clearSelection();
    for (int row : rows)
      list->selectionModel()->select(list->model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // An id without a handler fails the test here instead of passing as a command that did nothing.
  void Command(int id) { EXPECT_TRUE(tab.commands.Dispatch(id)) << id; }
  // The editor ends with OK (true) or Cancel after `edit` changed its members.
  void AnswerEditor(bool ok, std::function<void(CConfigReserveDlg&)> edit = nullptr) {
    // Stands in for the modal loop: the editor is initialised, edit changes it, and done() closes
    // it with the wanted result. The page itself reads 1 as OK and 2 as Cancel. modalDialogOpen is
    // noted while the editor is up, since it is back at 0 once the command returns.
    tab.runFilterEditor = [this, ok, edit](CConfigReserveDlg& editor) {
      ++editorRuns;
      openDuringRun = *tab.modalDialogOpen;
      editor.OnInitDialog();
      if (edit) edit(editor);
      editor.done(ok ? QDialog::Accepted : QDialog::Rejected);
      return ok ? 1 : 2;
    };
  }

  // Members are built in the order they are declared. This one creates the QApplication, which has
  // to exist before tab, a widget, is constructed.
  struct AppFirst {
    AppFirst() { QtTestApp(); }
  } app_;
  // Declared before tab, which is built on it, and therefore destroyed after it.
  qvl::settings::RecorderSettings settings;
  CReserveDlg tab{settings};
  int reapplied = 0;
  int saves = 0;
  int editorRuns = 0;
  int openDuringRun = 0;
  std::wstring status;
  std::wstring title;
  std::map<int, std::pair<std::optional<bool>, std::optional<bool>>> commandStates;
};

// OK without any input still adds a filter: the empty name becomes "フィルタ" and the pattern stays
// empty. The file is written and the filters are run once each.
TEST_F(ReserveDlgTest, AddWithAnEmptyNameStoresADefaultFavouriteAndWritesTheFile) {
  Fill({});
  AnswerEditor(true);
  Command(CReserveDlg::kIdAdd);
  ASSERT_EQ(settings.filters.GetCount(), 1);
  Item f;
  settings.filters.GetItem(0, &f);
  Item expected = NewFilterDefaults(L"フィルタ", L"");
  EXPECT_EQ(f, expected);
  EXPECT_EQ(tab.List()->GetItemCount(), 1);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(reapplied, 1);
  EXPECT_EQ(openDuringRun, 1);
  EXPECT_EQ(*tab.modalDialogOpen, 0);
}

// Both ways into the editor are cancelled after its pattern was changed: adding leaves no new row,
// editing leaves "pA", and nothing is written.
TEST_F(ReserveDlgTest, ACancelledEditorChangesNothing) {
  Fill({L"A"});
  AnswerEditor(false, [](CConfigReserveDlg& editor) { editor.search1->search = L"changed"; });
  Command(CReserveDlg::kIdAdd);
  Select({0});
  Command(CReserveDlg::kIdEdit);
  EXPECT_EQ(editorRuns, 2);
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"A"}));
  std::wstring search;
  settings.filters.GetSearch(0, &search);
  EXPECT_EQ(search, L"pA");
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(*tab.modalDialogOpen, 0);
}

// Characters with a meaning in a pattern get a backslash, names are joined with "|" and empty ones
// are dropped: x|y, an empty name and z give x\|y|z. A single channel name also becomes the
// filter's name; with several the name is left blank, so the stored filter falls back to "フィルタ".
TEST_F(ReserveDlgTest, NewFilterFromChannelNamesProposesEscapedPatterns) {
  Fill({});
  std::vector<std::pair<std::wstring, std::wstring>> seen;
  AnswerEditor(true, [&](CConfigReserveDlg& editor) { seen.emplace_back(editor.name, editor.search1->search); });
  tab.AddFilterFromChannelNames({L"(雑談) a.b"});
  tab.AddFilterFromChannelNames({L"x|y", L"", L"z"});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (std::pair<std::wstring, std::wstring>{L"(雑談) a.b", L"\\(雑談\\) a\\.b"}));
  EXPECT_EQ(seen[1], (std::pair<std::wstring, std::wstring>{L"", L"x\\|y|z"}));
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"(雑談) a.b", L"フィルタ"}));
  EXPECT_EQ(saves, 2);
}

// The new names are escaped and put after the present pattern: pA with c+d and e gives pA|c\+d|e.
// The editor already shows the joined pattern, and it is stored on OK.
TEST_F(ReserveDlgTest, ChannelNamesAddedToAFilterAreConfirmedInTheEditor) {
  Fill({L"A", L"B"});
  settings.filters.SetEnabled(1, false);
  std::wstring shown;
  AnswerEditor(true, [&](CConfigReserveDlg& editor) {
    shown = editor.search1->search;
    editor.detail5->enableMax = true;  // other edits are written back too
  });
  tab.AddChannelNamesToFilter(0, {L"c+d", L"e"});
  EXPECT_EQ(shown, L"pA|c\\+d|e");
  Item f;
  settings.filters.GetItem(0, &f);
  EXPECT_EQ(f.search, L"pA|c\\+d|e");
  EXPECT_TRUE(f.enable);  // the editor hands enable back unchanged
  EXPECT_EQ(saves, 1);
  tab.AddChannelNamesToFilter(1, {L"x"});  // disabled: not edited
  // Row 5 does not exist. Like the disabled filter it is passed over before an editor opens, so
  // the run count stays at 1.
  tab.AddChannelNamesToFilter(5, {L"x"});
  EXPECT_EQ(editorRuns, 1);
}

// Of the selected rows 1 and 2 only the first is edited. seen is taken from the open editor before
// any change, so comparing it with original shows that each field arrives there intact.
TEST_F(ReserveDlgTest, EditReadsAndWritesEveryFieldOfTheFirstSelectedRow) {
  Fill({L"A", L"B", L"C"});
  Command(CReserveDlg::kIdEdit);  // no selection: nothing
  EXPECT_EQ(editorRuns, 0);
  Item original;
  settings.filters.GetItem(1, &original);
  Item seen;
  AnswerEditor(true, [&](CConfigReserveDlg& editor) {
    editor.GetValues(seen);
    editor.ignore = true;  // read back from the check box: set it there
  });
  Select({1, 2});
  Command(CReserveDlg::kIdEdit);
  EXPECT_EQ(seen, original);
  EXPECT_EQ(reapplied, 1);
  EXPECT_EQ(saves, 1);
}

// The rows are selected as 2, 0 but copied as A, C, since the copies follow the list's order. The
// file is left as it was until a command that writes it.
TEST_F(ReserveDlgTest, DuplicateAppendsCopiesInRowOrderWithoutWriting) {
  Fill({L"A", L"B", L"C"});
  Select({2, 0});
  Command(CReserveDlg::kIdDuplicate);
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"A", L"B", L"C", L"A", L"C"}));
  EXPECT_EQ(tab.List()->GetItemCount(), 5);
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(reapplied, 1);
}

// Rows 1 and 3 go, given in reverse order. Indexes must not shift under the deletion: with row 1
// taken out first, D would stand at 2 and E at 3, and E would be lost instead of D.
TEST_F(ReserveDlgTest, DeleteRemovesTheSelectionWithoutWriting) {
  Fill({L"A", L"B", L"C", L"D", L"E"});
  Select({3, 1});
  Command(CReserveDlg::kIdDelete);
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"A", L"C", L"E"}));
  EXPECT_EQ(tab.List()->GetItemCount(), 3);
  EXPECT_TRUE(tab.List()->GetSelectedRows().empty());
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(reapplied, 1);
  Command(CReserveDlg::kIdDelete);  // nothing selected: nothing removed, still refreshed
  EXPECT_EQ(Names().size(), 3u);
  EXPECT_EQ(reapplied, 2);
}

// Selected neighbours move as a block: B and C go down past D and stay selected at rows 2 and 3,
// so the opposite command restores the start.
TEST_F(ReserveDlgTest, MovesCarryTheSelection) {
  Fill({L"A", L"B", L"C", L"D", L"E"});
  Select({1, 2});
  Command(CReserveDlg::kIdDown);
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"A", L"D", L"B", L"C", L"E"}));
  EXPECT_EQ(tab.List()->GetSelectedRows(), (std::vector<int>{2, 3}));
  Command(CReserveDlg::kIdUp);
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"A", L"B", L"C", L"D", L"E"}));
  EXPECT_EQ(tab.List()->GetSelectedRows(), (std::vector<int>{1, 2}));
  EXPECT_EQ(reapplied, 2);
  // The last row cannot move down: the one above it swaps with it.
  Select({3, 4});
  Command(CReserveDlg::kIdDown);
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"A", L"B", L"C", L"E", L"D"}));
  // D has moved to row 4 and its old row is no longer selected, so one selected row remains of
  // two.
  EXPECT_EQ(tab.List()->GetSelectedRows(), (std::vector<int>{4}));
  // The first row up: nothing moves, nothing is run again.
  Select({0});
  Command(CReserveDlg::kIdUp);
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"A", L"B", L"C", L"E", L"D"}));
  // The swap just before raised the count from 2 to 3; the move that could not happen leaves it
  // there.
  EXPECT_EQ(reapplied, 3);
  EXPECT_EQ(saves, 0);
}

// The list's click handler is called directly with row, column and a third value. Only a click in
// column 0 with that value true toggles the filter, so the two later calls change neither row and
// do not run the filters again.
TEST_F(ReserveDlgTest, CheckBoxClickTogglesEnableAndRunsTheFilters) {
  Fill({L"A", L"B"});
  CFilterListCtrl* list = tab.List();
  ASSERT_TRUE(list->onClick);
  EXPECT_EQ(list->stateImage(1), CCustomListCtrl::kStateChecked);
  list->onClick(1, 0, true);
  EXPECT_FALSE(settings.filters.GetEnabled(1));
  EXPECT_EQ(list->stateImage(1), CCustomListCtrl::kStateUnchecked);
  list->onClick(1, 1, true);  // not the check-box column
  list->onClick(0, 0, false);
  EXPECT_FALSE(settings.filters.GetEnabled(1));
  EXPECT_TRUE(settings.filters.GetEnabled(0));
  EXPECT_EQ(reapplied, 1);
  EXPECT_EQ(saves, 0);
}

// Selecting is enough to set the status text: one row describes its search options, several rows
// give just their number. Apply runs the filters without writing, while Save writes the file once.
TEST_F(ReserveDlgTest, StatusTextsOfSelectionApplyAndSave) {
  Fill({L"A", L"B"});
  Select({0});
  EXPECT_EQ(status, L"[検索対象] ﾁｬﾝﾈﾙ名 [オプション] 大小文字を区別しない/全半角を区別しない");
  Select({0, 1});
  EXPECT_EQ(status, L"2 フィルタを選択");
  Command(CReserveDlg::kIdApply);
  EXPECT_EQ(status, L"フィルタの設定を適用しました");
  EXPECT_EQ(reapplied, 1);
  Command(CReserveDlg::kIdSave);
  EXPECT_EQ(status, L"フィルタの設定を保存しました");
  EXPECT_EQ(saves, 1);
}

TEST_F(ReserveDlgTest, CellsFollowTheShownColumns) {
  Fill({L"A"});
  // Changed after the page was opened and without a refresh, yet the cells below show it: the list
  // reads the filter when a cell is asked for.
  settings.filters.SetAndFlags(0, 3);
  settings.filters.SetAndSearch(0, L"and");
  CFilterListCtrl* list = tab.List();
  ASSERT_EQ(list->GetColumnCount(), 5);
  EXPECT_EQ(list->GetItemText(0, 1), L"A");
  EXPECT_EQ(list->GetItemText(0, 3), L"and");
  EXPECT_EQ(list->GetItemText(0, 4), L"<無効>");
  Command(CReserveDlg::kCmdAllColumns);
  EXPECT_EQ(list->GetColumnCount(), 17);
  EXPECT_FALSE(settings.filterStretch);
  EXPECT_EQ(list->GetItemText(0, 6), L"排他/すべて");
  Command(CReserveDlg::kCmdCompactColumns);
  EXPECT_EQ(list->GetColumnCount(), 5);
  EXPECT_TRUE(settings.filterStretch);
  // The offset counts column definitions, not shown columns: definition 7 comes up as the sixth
  // shown column, index 5. Hiding definition 3 then moves the next one into index 3, so the same
  // cell index gives another text.
  Command(CReserveDlg::kCmdColumnFirst + 7);  // show the download column
  EXPECT_EQ(list->GetColumnCount(), 6);
  EXPECT_EQ(list->GetItemText(0, 5), L"-");
  Command(CReserveDlg::kCmdColumnFirst + 3);  // hide AND
  EXPECT_EQ(list->GetColumnCount(), 5);
  EXPECT_EQ(list->GetItemText(0, 3), L"<無効>");
  EXPECT_FALSE(settings.filterColumns.Entries()[3].enable);
  // The definitions run from 0 to 16, as the 17 columns above show, so 17 is the first offset past
  // the end and must change nothing.
  Command(CReserveDlg::kCmdColumnFirst + 17);  // no such definition
  EXPECT_EQ(list->GetColumnCount(), 5);
}

// The layout makes a round trip: it is read when the page opens and goes back to the settings only
// with StoreColumnLayout. The stored width of column 1 returns as plain 120, without the upper
// bits it came with.
TEST_F(ReserveDlgTest, ColumnOrderAndWidthsComeFromTheSettingsAndGoBack) {
  settings.listFilterOrder = {0, 2, 1, 4, 3};
  settings.listFilterWidth = {30, 0x10000 + 120, 210, 90, 80};
  Fill({L"A"});
  EXPECT_EQ(tab.List()->GetColumnOrderArray(), (std::vector<int>{0, 2, 1, 4, 3}));
  EXPECT_EQ(tab.List()->GetColumnWidth(1), 120);  // the low 16 bits
  tab.List()->SetColumnWidth(4, 66);
  tab.StoreColumnLayout();
  EXPECT_EQ(settings.listFilterOrder, (std::vector<int>{0, 2, 1, 4, 3}));
  EXPECT_EQ(settings.listFilterWidth[4], 66);
  EXPECT_EQ(settings.listFilterWidth[1], 120);
}

// The header's command reaches the page as an event and not through Dispatch; sending it directly
// checks that route without opening a menu.
TEST_F(ReserveDlgTest, HeaderCommandsArriveAsWindowCommands) {
  Fill({});
  int page = -1;
  tab.viewSettings = [&](int p) { page = p; };
  qvl::ui::AppMessageEvent command(qvl::ui::kWmCommand, CReserveDlg::kCmdHeaderSettings, 0);
  QApplication::sendEvent(&tab, &command);
  EXPECT_EQ(page, 8);
}

TEST_F(ReserveDlgTest, RowMenuEditsThePatternLists) {
  Fill({L"A"});
  settings.filters.SetSearchSource(0, L"pA|old");
  QMenu* shown = nullptr;
  std::map<int, bool> enabled;
  // The enabled states are copied while the menu is shown, since the test does not rely on the
  // menu living on after the callback.
  tab.showRowMenu = [&](QMenu& menu) {
    shown = &menu;
    for (int id : {CReserveDlg::kCmdEditBase, CReserveDlg::kCmdEditAnd, CReserveDlg::kCmdEditNot})
      enabled[id] = qvl::ui::FindMenuAction(menu, id)->isEnabled();
  };
  tab.List()->customContextMenuRequested(QPoint(1, 1));  // no selection: no menu
  EXPECT_EQ(shown, nullptr);
  Select({0});
  // This makes the NOT list editable. AND keeps its default flags, so its entry stays greyed
  // although the command itself can still be dispatched below.
  settings.filters.SetNotFlags(0, 1);
  tab.List()->customContextMenuRequested(QPoint(1, 1));
  EXPECT_TRUE(enabled[CReserveDlg::kCmdEditBase]);
  EXPECT_FALSE(enabled[CReserveDlg::kCmdEditAnd]);
  EXPECT_TRUE(enabled[CReserveDlg::kCmdEditNot]);

  std::wstring caption, search, source;
  // Both texts come in by reference and are overwritten. The page takes them over only when the
  // callback returns true, and then writes the file.
  tab.editPatternList = [&](const std::wstring& c, std::wstring& s, std::wstring& src) {
    caption = c;
    search = s;
    source = src;
    s = L"old";
    src = L"pA|old|new";
    return true;
  };
  Command(CReserveDlg::kCmdEditBase);
  EXPECT_EQ(caption, L"基本検索");
  // search holds the active pattern alone, while source also keeps "old", which is in the list but
  // switched off.
  EXPECT_EQ(search, L"pA");
  EXPECT_EQ(source, L"pA|old");
  Item f;
  settings.filters.GetItem(0, &f);
  EXPECT_EQ(f.search, L"old");
  EXPECT_EQ(f.source, L"pA|old|new");
  EXPECT_EQ(saves, 1);
  Command(CReserveDlg::kCmdEditNot);
  EXPECT_EQ(caption, L"NOT検索");
  settings.filters.GetItem(0, &f);
  EXPECT_EQ(f.notSource, L"pA|old|new");
  // The text is changed and false returned, so the change must be dropped: the AND pattern stays
  // empty and saves stays at the two accepted edits.
  tab.editPatternList = [](const std::wstring&, std::wstring& s, std::wstring&) {
    s = L"cancelled";
    return false;
  };
  Command(CReserveDlg::kCmdEditAnd);
  settings.filters.GetItem(0, &f);
  EXPECT_EQ(f.andSearch, L"");
  EXPECT_EQ(saves, 2);
}

// The command blocks in the dialog's own loop, so the zero timer is set before it and fires inside
// that loop, where the editor is the active modal widget. Without the click on OK the command
// would not return.
TEST_F(ReserveDlgTest, TheRealEditorsRunModally) {
  Fill({L"A"});
  // The filter editor: "追加" and OK in its own loop.
  QTimer::singleShot(0, [] {
    auto* editor = dynamic_cast<CConfigReserveDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    qobject_cast<QPushButton*>(editor->Control(1))->click();
  });
  Command(CReserveDlg::kIdAdd);
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"A", L"フィルタ"}));

  // The pattern-list editor, captioned, with both sort directions reset.
  Select({0});
  // Set to false beforehand, so finding both true inside the editor shows that opening it resets
  // them.
  tab.PatternListEditor().checkSortFirst = false;
  tab.PatternListEditor().patternSortAscending = false;
  settings.filters.SetSearchSource(0, L"pA|off");
  std::wstring caption;
  std::vector<CEditorDlg2::CItem> items;
  bool sortsReset = false;
  QTimer::singleShot(0, [&] {
    auto* editor = dynamic_cast<CEditorDlg2*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    caption = qvl::ui::FromQString(editor->windowTitle());
    items = editor->items;
    sortsReset = editor->checkSortFirst && editor->patternSortAscending;
    // Before this, "pA" is ticked and "off" is not, as only "pA" is in the search pattern. With
    // both ticked, search and source end up the same.
    editor->ToggleCheck(1);  // "off" on
    editor->OkButton()->click();
  });
  Command(CReserveDlg::kCmdEditBase);
  EXPECT_EQ(caption, L"基本検索");
  EXPECT_EQ(items, (std::vector<CEditorDlg2::CItem>{{true, L"pA"}, {false, L"off"}}));
  EXPECT_TRUE(sortsReset);
  Item f;
  settings.filters.GetItem(0, &f);
  EXPECT_EQ(f.search, L"pA|off");
  EXPECT_EQ(f.source, L"pA|off");
  // One write for the added filter and one for the edited pattern list.
  EXPECT_EQ(saves, 2);
  EXPECT_EQ(*tab.modalDialogOpen, 0);
}

TEST_F(ReserveDlgTest, TheListFillsThePageBelowTheStrip) {
  Fill({});
  tab.resize(640, 300);
  // Qt holds back the resize event of a hidden widget, so the list gets its place only when the
  // page is shown.
  tab.show();
  // The strip's height is 18 dialog units, which depend on the font, so it is worked out here and
  // not written as pixels. The list takes the full width and the rest of the 300.
  const int top = qvl::ui::DialogUnits(tab.font()).Y(18);
  EXPECT_EQ(tab.List()->geometry(), QRect(0, top, 640, 300 - top));
}

// Times are stored as minutes after midnight: 1290 is 21:30 and 90 is 01:30, so this span runs
// over midnight. Ticking the box while an automatic refresh runs asks that refresh to stop and
// greys both commands.
TEST_F(ReserveDlgTest, WatchStopsARunningRefreshAndGreysTheRefreshCommands) {
  settings.observeBaseBegin = 1290;
  settings.observeBaseEnd = 90;
  settings.observeBaseAlways = 1;
  Fill({});
  auto* watch = qobject_cast<QCheckBox*>(tab.Control(CReserveDlg::kIdWatch));
  auto* begin = qobject_cast<QTimeEdit*>(tab.Control(CReserveDlg::kIdBegin));
  auto* end = qobject_cast<QTimeEdit*>(tab.Control(CReserveDlg::kIdEnd));
  auto* always = qobject_cast<QCheckBox*>(tab.Control(CReserveDlg::kIdAlways));
  EXPECT_FALSE(watch->isChecked());
  EXPECT_EQ(begin->time(), QTime(21, 30));
  EXPECT_EQ(end->time(), QTime(1, 30));
  EXPECT_TRUE(always->isChecked());

  *tab.observeState = 2;
  *tab.autoRefreshRunning = 1;
  watch->click();
  EXPECT_TRUE(settings.observeBaseEnable);
  EXPECT_EQ(*tab.observeState, 0);
  EXPECT_EQ(*tab.autoRefreshStopRequested, 1);
  EXPECT_EQ(title, L"監視待機中 - Quorvel");
  EXPECT_EQ(commandStates[CReserveDlg::kCmdAutoRefresh].first, false);
  EXPECT_EQ(commandStates[CReserveDlg::kCmdAutoRefresh].second, false);
  EXPECT_EQ(commandStates[CReserveDlg::kCmdAutoRefreshAtStart].first, false);

  *tab.autoRefreshRunning = 0;
  *tab.autoRefreshStopRequested = 0;
  // Switching off gives both commands back, but the automatic refresh stays unchecked: the run
  // that was stopped is not resumed.
  watch->click();
  EXPECT_FALSE(settings.observeBaseEnable);
  EXPECT_EQ(title, L"Quorvel");
  EXPECT_EQ(commandStates[CReserveDlg::kCmdAutoRefresh].first, true);
  EXPECT_EQ(commandStates[CReserveDlg::kCmdAutoRefresh].second, false);
  EXPECT_EQ(commandStates[CReserveDlg::kCmdAutoRefreshAtStart].first, true);

  begin->setTime(QTime(8, 5));
  end->setTime(QTime(23, 59));
  always->click();
  // 8 * 60 + 5 is 485, and 23 * 60 + 59 is 1439, the last minute of a day. The settings follow the
  // controls at once, without Save.
  EXPECT_EQ(settings.observeBaseBegin, 485);
  EXPECT_EQ(settings.observeBaseEnd, 1439);
  EXPECT_FALSE(settings.observeBaseAlways);
}

}  // namespace
