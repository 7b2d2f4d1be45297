/*
 * Checks the page that edits a list of sort entries, each with a name, a check mark and three keys
 * made of a target and two flags. The fixture reaches the widgets of a key by its index, 0 to 2,
 * and reads entries back from the page's items. Tests add entries or click buttons, then compare
 * the stored entry, the row's summary text and the enabled state of the editors. The selection
 * ties these together: edits, duplicate, delete and move act on the selected row and do nothing
 * without one.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "platform/ui/tests/QtTestApp.h"
#include "recorder/dialogs/VisualSortDlg.h"
#include "recorder/lists/CustomListCtrl.h"

namespace {

using S = CVisualSortDlg;

class VisualSortDlgTest : public ::testing::Test {
 protected:
  void Open() { page.OnInitDialog(); }
  QComboBox* Target(int key) const { return page.Control<QComboBox>(S::kTargetIds[static_cast<size_t>(key)]); }
  QCheckBox* Greater(int key) const { return page.Control<QCheckBox>(S::kGreaterIds[static_cast<size_t>(key)]); }
  QCheckBox* Toggle(int key) const { return page.Control<QCheckBox>(S::kToggleIds[static_cast<size_t>(key)]); }
  QLineEdit* Name() const { return page.Control<QLineEdit>(S::kName); }
  void Click(int id) { page.Control<QPushButton>(id)->click(); }
  // Sets the index and then emits activated by hand, because Qt emits it only for a choice by the
  // user.
  void ChooseTarget(int key, int index) {
    Target(key)->setCurrentIndex(index);
    emit Target(key)->activated(index);
  }
  // Returns a copy, so it must be called again after each edit. A bad row fails the expectation
  // but still returns a default entry.
  MenuSortItem Item(int row) const {
    MenuSortItem item;
    EXPECT_TRUE(page.items.GetAt(row, item));
    return item;
  }
  int Selected() const { return page.List()->GetFirstSelected(); }

  // Must stay ahead of page, which is a widget and needs the application when it is constructed.
  QApplication& app = QtTestApp();
  CVisualSortDlg page;
};

TEST_F(VisualSortDlgTest, SummariesReadFromTheFirstKey) {
  using Keys = std::array<int, 3>;
  // Keys are read from index 2 down to 0. In the first case key 2 has target 21, flag and toggle
  // set, giving !フィルタ(昇順); key 1 has target 6, giving !リスナー; key 0 is -1 and is left out. With no
  // key left the text is なし. In the last case target 24 names nothing, so key 1 is dropped
  // although its toggle is set, and the > inside the text of target 23 has no spaces, unlike the
  // separator.
  const struct {
    Keys targets, greater, toggle;
    const wchar_t* summary;
  } cases[] = {
      {{-1, 6, 21}, {0, 0, 1}, {1, 1, 1}, L"!フィルタ(昇順) > !リスナー"},
      {{-1, -1, 6}, {0, 0, 0}, {1, 1, 1}, L"!リスナー"},
      {{-1, -1, -1}, {1, 1, 1}, {1, 1, 1}, L"なし"},
      {{23, 24, 0}, {1, 0, 0}, {0, 1, 0}, L"チャンネル名 > アーティスト>タイトル>アルバム(昇順)"},
  };
  for (const auto& c : cases) {
    MenuSortItem item;
    item.targets = c.targets;
    item.descending = c.greater;
    item.toggle = c.toggle;
    EXPECT_EQ(S::UpdateSummary(item), c.summary);
  }
}

TEST_F(VisualSortDlgTest, SelectionFillsTheEditorsAndEditsGoToTheSelectedEntry) {
  page.items.Add({1, L"a", {-1, 6, 21}, {0, 0, 1}, {1, 0, 1}});
  page.items.Add({0, L"b", {-1, -1, -1}, {0, 0, 0}, {1, 1, 1}});
  Open();
  EXPECT_EQ(page.List()->GetItemCount(), 2);
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(Name()->text(), QStringLiteral("a"));
  // The combo boxes spell targets in half-width katakana, the summary in full width, so the two
  // texts can't be compared directly.
  EXPECT_EQ(Target(2)->currentText(), QStringLiteral("ﾌｨﾙﾀ"));
  EXPECT_EQ(Target(1)->currentText(), QStringLiteral("ﾘｽﾅｰ"));
  EXPECT_EQ(Target(0)->currentIndex(), 0);
  EXPECT_TRUE(Greater(2)->isChecked());
  EXPECT_FALSE(Toggle(1)->isChecked());
  // Key 0 has no target, so its boxes are greyed; key 1 has one.
  EXPECT_FALSE(Greater(0)->isEnabled());
  EXPECT_TRUE(Greater(1)->isEnabled());
  EXPECT_EQ(page.List()->stateImage(0), CCustomListCtrl::kStateChecked);
  EXPECT_EQ(page.List()->stateImage(1), CCustomListCtrl::kStateUnchecked);

  Name()->setText(QStringLiteral("新しい"));
  // Key 1 gains its flag (0 to 1) and key 2 loses its toggle (1 to 0), so the summary below gains
  // a (昇順) and loses its "!".
  Greater(1)->click();
  Toggle(2)->click();
  EXPECT_EQ(Item(0).name, L"新しい");
  EXPECT_EQ(Item(0).descending[1], 1);
  EXPECT_EQ(Item(0).toggle[2], 0);
  EXPECT_EQ(page.List()->GetItemText(0, 2), L"フィルタ(昇順) > リスナー(昇順)");

  // "なし" drops the key from the summary and greys its boxes; the flags come back with a target.
  ChooseTarget(1, 0);
  EXPECT_EQ(Item(0).targets[1], -1);
  EXPECT_FALSE(Greater(1)->isEnabled());
  EXPECT_EQ(page.List()->GetItemText(0, 2), L"フィルタ(昇順)");
  ChooseTarget(1, 9);
  EXPECT_TRUE(Greater(1)->isEnabled());
  EXPECT_EQ(page.List()->GetItemText(0, 2), L"フィルタ(昇順) > ビットレート(昇順)");

  page.List()->SelectOnly(1);
  EXPECT_EQ(Name()->text(), QStringLiteral("b"));
  // Without targets only the flag boxes are greyed; the combo boxes stay enabled so that a target
  // can be chosen.
  for (int key = 0; key < 3; ++key) {
    EXPECT_TRUE(Target(key)->isEnabled());
    EXPECT_FALSE(Greater(key)->isEnabled());
    EXPECT_FALSE(Toggle(key)->isEnabled());
  }
  page.ToggleCheck(1);
  EXPECT_EQ(Item(1).check, 1);
  page.List()->SelectOnly(-1);
  EXPECT_FALSE(Name()->isEnabled());
  EXPECT_FALSE(Target(2)->isEnabled());
}

TEST_F(VisualSortDlgTest, AddDuplicateDeleteAndMove) {
  Open();
  EXPECT_FALSE(Name()->isEnabled());
  Click(S::kAddDefaults);
  ASSERT_EQ(page.items.GetCount(), 2);
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(Item(0).name, L"フィルタ>リスナー");
  EXPECT_EQ(Item(1).name, L"リスナー");
  EXPECT_EQ(Item(1).check, 1);
  Click(S::kDuplicate);
  EXPECT_EQ(page.items.GetCount(), 3);
  EXPECT_EQ(Item(2), Item(1));
  EXPECT_EQ(Selected(), 2);
  Click(S::kDown);  // the last one stays
  EXPECT_EQ(Selected(), 2);
  page.List()->SelectOnly(0);
  Click(S::kUp);  // the first one stays
  EXPECT_EQ(Selected(), 0);
  Click(S::kDown);
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(Item(1).name, L"フィルタ>リスナー");
  // Row 1 is now the entry just moved down. The copy behind it slides up into row 1, and the
  // selection stays on that index.
  Click(S::kDelete);
  EXPECT_EQ(page.items.GetCount(), 2);
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(Item(1).name, L"リスナー");
  Click(S::kDelete);  // the last row: nothing is selected afterwards
  EXPECT_EQ(Selected(), -1);
  EXPECT_FALSE(Name()->isEnabled());
  // With nothing selected the button leaves the one remaining entry alone.
  Click(S::kDelete);
  EXPECT_EQ(page.items.GetCount(), 1);
  page.List()->SelectOnly(0);
  Click(S::kDelete);
  EXPECT_EQ(page.items.GetCount(), 0);
  EXPECT_FALSE(Name()->isEnabled());
  Click(S::kDuplicate);
  EXPECT_EQ(page.items.GetCount(), 0);
  Click(S::kAdd);
  ASSERT_EQ(page.items.GetCount(), 1);
  EXPECT_EQ(Item(0).name, L"フィルタ>リスナー");
  EXPECT_EQ(Selected(), 0);
  EXPECT_TRUE(Name()->isEnabled());
}

}  // namespace
