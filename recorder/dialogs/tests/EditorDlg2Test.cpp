/*
 * Drives the dialog that edits a search expression as a list of alternatives, one row each with a
 * check box. SetPatterns merges an enabled and a full pattern into items, OnInitDialog puts the
 * items into the list, and the edit shows the selected row and writes back to it. The tests mostly
 * call the handlers directly, then read items, GetPatterns, the selection or the status panes.
 * Patterns or items go in first, then OnInitDialog, then show; the modal test leaves the opening
 * to DoModal.
 */
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/ui/MessageBox.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/tests/QtTestApp.h"
#include "recorder/dialogs/EditorDlg2.h"
#include "recorder/lists/EditorListCtrl.h"
#include "recorder/settings/RecorderSettings.h"

namespace editor_dlg2_test {

using Item = CEditorDlg2::CItem;
using Items = std::vector<Item>;
using qvl::ui::FromQString;

class EditorDlg2Test : public ::testing::Test {
protected:
  void SetUp() override { QtTestApp(); }
  // The patterns go in before OnInitDialog, since the list is filled from items. After show the
  // dialog counts as visible, which is what TearDown goes by.
  void Open(const std::wstring& enabled, const std::wstring& full) {
    dialog.SetPatterns(enabled, full);
    dialog.OnInitDialog();
    dialog.show();
  }
  // Tests that do not open the fixture's dialog leave it hidden, so there is nothing to end for
  // them.
  void TearDown() override {
    if (dialog.isVisible()) dialog.done(qvl::ui::IDCANCEL);
  }
  // Both strings start non-empty, so a GetPatterns that skipped writing an empty result would show
  // up as x or y.
  std::pair<std::wstring, std::wstring> Patterns() const {
    std::pair<std::wstring, std::wstring> p{L"x", L"y"};
    dialog.GetPatterns(p.first, p.second);
    return p;
  }
  int Selected() const { return dialog.List()->GetFirstSelected(); }
  std::wstring EditText() const { return FromQString(dialog.PatternEdit()->text()); }

  CEditorDlg2 dialog;
};

// Rows follow the full pattern's order, checked where the enabled pattern has the same
// alternative. Enabled alternatives that the full pattern lacks are appended as checked rows, so
// the full pattern read back can be longer than the one put in.
TEST_F(EditorDlg2Test, EnabledAndFullPatternsMergeIntoCheckedRows) {
  const struct {
    std::wstring enabled, full;
    Items items;
    std::wstring enabledBack, fullBack;
  } cases[] = {
      {L"b|c", L"a|b", {{false, L"a"}, {true, L"b"}, {true, L"c"}}, L"b|c", L"a|b|c"},
      {L"", L"", {}, L"", L""},
      {L"(x|y)|z", L"(x|y)|z", {{true, L"(x|y)"}, {true, L"z"}}, L"(x|y)|z", L"(x|y)|z"},
      {L"A", L"a", {{false, L"a"}, {true, L"A"}}, L"A", L"a|A"},  // compared case-sensitively
      {L"a|", L"a|", {{true, L"a"}, {true, L""}}, L"a|", L"a|"},
  };
  for (const auto& c : cases) {
    dialog.SetPatterns(c.enabled, c.full);
    EXPECT_EQ(dialog.items, c.items) << c.full;
    EXPECT_EQ(Patterns(), std::make_pair(c.enabledBack, c.fullBack)) << c.full;
  }
}

TEST_F(EditorDlg2Test, SelectionFillsTheEditAndThePositionPane) {
  Open(L"b|c", L"a|b");
  EXPECT_EQ(dialog.List()->GetItemCount(), 3);
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(EditText(), L"a");
  EXPECT_TRUE(dialog.PatternEdit()->isEnabled());
  EXPECT_EQ(dialog.PaneText(1), L"\t\t1/3");
  EXPECT_EQ(dialog.List()->GetItemText(1, 1), L"b");
  EXPECT_EQ(dialog.List()->stateImage(0), CCustomListCtrl::kStateUnchecked);
  EXPECT_EQ(dialog.List()->stateImage(1), CCustomListCtrl::kStateChecked);
  dialog.List()->SelectOnly(2);
  EXPECT_EQ(EditText(), L"c");
  EXPECT_EQ(dialog.PaneText(1), L"\t\t3/3");
  // Changing the edit's text reaches items at once, without OK.
  dialog.PatternEdit()->setText(QStringLiteral("c+"));
  EXPECT_EQ(dialog.items[2].pattern, L"c+");
  // With -1 no row is selected: the edit goes off and the position pane is emptied.
  dialog.List()->SelectOnly(-1);
  EXPECT_FALSE(dialog.PatternEdit()->isEnabled());
  EXPECT_EQ(dialog.PaneText(1), L"");
}

TEST_F(EditorDlg2Test, AddOnAnEmptyListGivesACheckedEmptyAlternative) {
  Open(L"", L"");
  EXPECT_FALSE(dialog.PatternEdit()->isEnabled());
  dialog.OnAdd();
  EXPECT_EQ(dialog.items, (Items{{true, L""}}));
  EXPECT_EQ(Selected(), 0);
  EXPECT_TRUE(dialog.PatternEdit()->isEnabled());
  EXPECT_EQ(dialog.PaneText(1), L"\t\t1/1");
  // Two empty alternatives join to a single bar. One alone would join to an empty string, which
  // SetPatterns reads as no rows at all.
  dialog.OnAdd();
  EXPECT_EQ(Patterns(), std::make_pair(std::wstring(L"|"), std::wstring(L"|")));
}

// Follows one list through the commands: a b c, duplicated to a b c a, moved up to a b a c, first
// row moved down to b a a c, row 1 deleted to b a c. The selection travels with a moved row, and
// the pane is checked along with it.
TEST_F(EditorDlg2Test, ListCommandsActOnTheSelectedRow) {
  Open(L"a|b|c", L"a|b|c");
  dialog.OnDuplicate();  // row 0
  EXPECT_EQ(dialog.items.back(), (Item{true, L"a"}));
  EXPECT_EQ(Selected(), 3);
  EXPECT_EQ(dialog.PaneText(1), L"\t\t4/4");
  dialog.OnDown();  // last row: nothing
  EXPECT_EQ(Selected(), 3);
  dialog.OnUp();
  EXPECT_EQ(dialog.items[2].pattern, L"a");
  EXPECT_EQ(dialog.items[3].pattern, L"c");
  EXPECT_EQ(Selected(), 2);
  EXPECT_EQ(dialog.PaneText(1), L"\t\t3/4");
  dialog.List()->SelectOnly(0);
  dialog.OnUp();  // first row: nothing
  EXPECT_EQ(dialog.items[0].pattern, L"a");
  dialog.OnDown();
  EXPECT_EQ(dialog.items[1].pattern, L"a");
  EXPECT_EQ(dialog.PaneText(1), L"\t\t2/4");
  // The selection stays at index 1, where the next row has moved up, so the edit shows the second
  // a.
  dialog.OnDelete();  // row 1
  EXPECT_EQ(Patterns().second, L"b|a|c");
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(EditText(), L"a");
  EXPECT_EQ(dialog.PaneText(1), L"\t\t2/3");
}

// Deletion keeps the index and not the neighbour: index 1 is gone after the last row is deleted,
// and the selection does not fall back to row 0.
TEST_F(EditorDlg2Test, DeletingTheLastRowLeavesNoSelection) {
  Open(L"a|b", L"a|b");
  dialog.List()->SelectOnly(1);
  dialog.OnDelete();
  EXPECT_EQ(dialog.items.size(), 1u);
  EXPECT_EQ(Selected(), -1);
  EXPECT_FALSE(dialog.PatternEdit()->isEnabled());
  EXPECT_EQ(dialog.PaneText(1), L"");
  // Commands that need a selection do nothing without one.
  dialog.OnDelete();
  dialog.OnDuplicate();
  dialog.OnUp();
  dialog.OnDown();
  EXPECT_EQ(dialog.items, (Items{{true, L"a"}}));
}

TEST_F(EditorDlg2Test, HeaderClicksSortStablyAndResetTheOtherDirection) {
  Open(L"b|d", L"c|b|a|d");  // c off, b on, a off, d on
  // Checked rows come first, and equal ones keep their order: b before d, then c before a.
  dialog.OnHeaderItemClick(0);
  EXPECT_EQ(Patterns().second, L"b|d|c|a");
  // The second click puts the unchecked rows first but is no plain reversal: c still precedes a,
  // and b precedes d.
  dialog.OnHeaderItemClick(0);
  EXPECT_EQ(Patterns().second, L"c|a|b|d");
  EXPECT_TRUE(dialog.checkSortFirst);  // inverted by each click
  dialog.OnHeaderItemClick(1);
  EXPECT_EQ(Patterns().second, L"a|b|c|d");
  EXPECT_TRUE(dialog.checkSortFirst);
  dialog.OnHeaderItemClick(1);
  EXPECT_EQ(Patterns().second, L"d|c|b|a");
  // Without this click the next one on column 1 would follow a descending sort, and so could not
  // show that the direction was reset.
  dialog.OnHeaderItemClick(0);  // back to ascending for the next click on column 1
  dialog.OnHeaderItemClick(1);
  EXPECT_EQ(Patterns().second, L"a|b|c|d");
  // The edit follows the item that is now at the selected row.
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(EditText(), L"a");
  // A column the list does not have leaves the order alone.
  dialog.OnHeaderItemClick(5);
  EXPECT_EQ(Patterns().second, L"a|b|c|d");
}

TEST_F(EditorDlg2Test, TheListsHeaderSortsAndTheListTakesTheChannelListLook) {
  qvl::settings::RecorderSettings settings;
  settings.listDefaultBg = 0x00102030;
  settings.listDefaultText = 0x00405060;
  dialog.settings = &settings;
  Open(L"b", L"b|a");
  EXPECT_EQ(dialog.List()->backColor, 0x00102030u);
  EXPECT_EQ(dialog.List()->textColor, 0x00405060u);
  EXPECT_FALSE(dialog.List()->linkColoring);
  // Goes through the header's own signal, which the tests calling OnHeaderItemClick directly
  // bypass.
  emit dialog.List()->header()->sectionClicked(1);
  EXPECT_EQ(Patterns().second, L"a|b");
}

TEST_F(EditorDlg2Test, PatternSortIgnoresCase) {
  Open(L"", L"b|A|a|B");
  dialog.OnHeaderItemClick(1);
  // A and a compare equal and keep their order, as do b and B. By character code the result would
  // be A|B|a|b.
  EXPECT_EQ(Patterns().second, L"A|a|b|B");
}

TEST_F(EditorDlg2Test, CheckBoxesAndTheListMenuSwitchAlternatives) {
  Open(L"a", L"a|b");
  // Starts with a on and b off; both are switched, and row 7 does not exist and is ignored, which
  // leaves b.
  dialog.ToggleCheck(1);
  dialog.ToggleCheck(0);
  dialog.ToggleCheck(7);
  EXPECT_EQ(Patterns().first, L"b");
  dialog.List()->onClick(0, 0, true);
  EXPECT_EQ(Patterns().first, L"a|b");
  dialog.List()->onClick(0, 1, false);  // a click on the text is no check
  EXPECT_EQ(Patterns().first, L"a|b");
  EXPECT_TRUE(dialog.OnCommand(CEditorDlg2::kCommandDisableAll));
  EXPECT_EQ(Patterns().first, L"");
  // The rows survived being disabled, so enabling brings back both.
  EXPECT_TRUE(dialog.OnCommand(CEditorDlg2::kCommandEnableAll));
  EXPECT_EQ(Patterns().first, L"a|b");
  const auto menu = CEditorDlg2::ListMenu();
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_EQ(menu[0].text, L"すべて有効(&Y)");
  EXPECT_EQ(menu[1].text, L"すべて無効(&N)");
}

TEST_F(EditorDlg2Test, CheckReportsTheFirstBadAlternativeEvenWhenDisabled) {
  // No joined pattern splits into these two; the list can still hold them.
  dialog.items = {{false, L"a(b"}, {true, L"c"}};
  dialog.OnInitDialog();
  dialog.show();
  // The good row is selected first, so that the check has to move the selection to the failing
  // one.
  dialog.List()->SelectOnly(1);
  dialog.OnCheckRegex();
  EXPECT_EQ(dialog.PaneText(0), L"(と)が正しく対応していない (3文字目)");
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(EditText(), L"a(b");
  EXPECT_EQ(dialog.PatternEdit()->cursorPosition(), 3);
  EXPECT_FALSE(dialog.PatternEdit()->hasSelectedText());
  // Goes straight into items, past the edit; the check reads the pattern from there.
  dialog.items[0].pattern = L"a(b)";
  dialog.OnCheckRegex();
  EXPECT_EQ(dialog.PaneText(0), L"エラーなし");
}

TEST_F(EditorDlg2Test, RemembersTitleItemsAndRectangle) {
  QMainWindow parent;
  parent.setGeometry(20, 20, 700, 520);
  CEditorDlg2 owned(&parent);
  owned.title = L"AND検索";
  owned.SetPatterns(L"x", L"x|y");
  // DoModal blocks until the dialog ends, so the steps are queued beforehand and run in its event
  // loop.
  QTimer::singleShot(0, &owned, [&] {
    EXPECT_EQ(FromQString(owned.windowTitle()), L"AND検索");
    EXPECT_EQ(owned.width(), owned.MinimumWidth());
    owned.OnAdd();
    owned.PatternEdit()->setText(QStringLiteral("z"));
    owned.resize(owned.width() + 30, owned.height() - 20);
    owned.OkButton()->click();
  });
  EXPECT_EQ(owned.DoModal(), qvl::ui::IDOK);
  std::wstring enabled;
  std::wstring full;
  owned.GetPatterns(enabled, full);
  // The added row is enabled, hence z in both patterns, while y stays in the full one only.
  EXPECT_EQ(enabled, L"x|z");
  EXPECT_EQ(full, L"x|y|z");
  // Ending the dialog recorded the resized rectangle, and the next showing must open at that size.
  const QSize kept = owned.lastWindowRect.size();
  QTimer::singleShot(0, &owned, [&] {
    EXPECT_EQ(owned.size(), kept);
    EXPECT_EQ(owned.List()->GetItemCount(), 3);
    owned.CancelButton()->click();
  });
  EXPECT_EQ(owned.DoModal(), qvl::ui::IDCANCEL);
  // Cancel keeps what was edited in the dialog; the caller decides by the result.
  EXPECT_EQ(owned.items.size(), 3u);
}

TEST_F(EditorDlg2Test, LayoutPutsTheListAboveTwoButtonRowsAndTheEdit) {
  Open(L"a", L"a");
  dialog.resize(700, 500);
  const QRect list = dialog.List()->geometry();
  const QRect edit = dialog.PatternEdit()->geometry();
  const QRect ok = dialog.OkButton()->geometry();
  EXPECT_EQ(list.width(), edit.width());
  EXPECT_GT(edit.top(), list.bottom());
  EXPECT_GT(ok.top(), edit.bottom());
  EXPECT_GT(list.height(), 300);
  // The pattern column fills the rest of the list's width.
  EXPECT_GE(dialog.List()->GetColumnWidth(1), list.width() - 30 - 40);
}

}  // namespace
