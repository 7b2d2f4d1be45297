/*
 * Checks the page that keeps named templates of column formats and its exchange with the column
 * format page. Open links the two pages through the formatPage pointer, then initialises both, so
 * a test must add its items before calling it. Templates travel both ways: apply puts the selected
 * one into the format page, and add stores the format page's columns as a new template.
 */
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "platform/ui/tests/QtTestApp.h"
#include "recorder/dialogs/VisualFormatDlg.h"
#include "recorder/dialogs/VisualTemplateDlg.h"
#include "recorder/lists/CustomListCtrl.h"
#include "recorder/settings/DefaultTemplates.h"

namespace {

using T = CVisualTemplateDlg;

// Builds a checked template with one column per title; an empty list gives a template without
// columns.
TemplateItem Template(const wchar_t* name, std::initializer_list<const wchar_t*> titles) {
  TemplateItem item;
  item.check = 1;
  item.name = name;
  for (const wchar_t* title : titles) {
    ColumnFormat column;
    column.InitNew(SortKeys{});
    column.title = title;
    item.columns.Add(column);
  }
  return item;
}

class VisualTemplateDlgTest : public ::testing::Test {
 protected:
  void Open() {
    page.formatPage = &format;
    format.OnInitDialog();
    page.OnInitDialog();
  }
  void Click(int id) { page.Control<QPushButton>(id)->click(); }
  TemplateItem Item(int row) const {
    TemplateItem item;
    EXPECT_TRUE(page.items.GetAt(row, item));
    return item;
  }
  QLineEdit* Name() const { return page.Control<QLineEdit>(T::kName); }
  int Selected() const { return page.List()->GetFirstSelected(); }

  QApplication& app = QtTestApp();
  // Declared before page and so destroyed after it, which keeps the formatPage pointer valid for
  // the page's whole life.
  CVisualFormatDlg format;
  CVisualTemplateDlg page;
};

TEST_F(VisualTemplateDlgTest, RowsShowNameAndColumnTitles) {
  page.items.Add(Template(L"x", {L"A", L"B", L"C"}));
  page.items.Add(Template(L"empty", {}));
  Open();
  EXPECT_EQ(page.List()->GetItemCount(), 2);
  EXPECT_EQ(page.List()->GetItemText(0, 1), L"x");
  EXPECT_EQ(page.List()->GetItemText(0, 2), L"A, B, C");
  EXPECT_EQ(page.List()->GetItemText(1, 2), L"");
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(Name()->text(), QStringLiteral("x"));
  Name()->setText(QStringLiteral("y"));
  EXPECT_EQ(Item(0).name, L"y");
  // Template() sets check to 1, so one toggle leaves the row unchecked.
  page.ToggleCheck(0);
  EXPECT_EQ(page.List()->stateImage(0), CCustomListCtrl::kStateUnchecked);
}

TEST_F(VisualTemplateDlgTest, DefaultsAppendTheSixPresetsEachTime) {
  Open();
  EXPECT_FALSE(Name()->isEnabled());
  Click(T::kAddDefaults);
  ASSERT_EQ(page.items.GetCount(), 6);
  EXPECT_EQ(Selected(), 5);
  const auto& presets = qvl::settings::DefaultTemplates();
  for (int i = 0; i < 6; ++i) {
    const TemplateItem item = Item(i);
    EXPECT_EQ(item.name, presets[static_cast<size_t>(i)].name);
    EXPECT_EQ(item.check, 1);
  }
  EXPECT_EQ(Item(2).columns.GetCount(), 3);
  // Presets already in the list are not looked for: the second click adds rows 6 to 11, and row 11
  // is the last preset again.
  Click(T::kAddDefaults);
  EXPECT_EQ(page.items.GetCount(), 12);
  EXPECT_EQ(Item(11).name, L"二行シンプル");
  EXPECT_EQ(Selected(), 11);
}

TEST_F(VisualTemplateDlgTest, ApplyAndAddFromTheColumnFormatPage) {
  page.items.Add(Template(L"x", {L"A", L"B"}));
  // Borrows Template() to make a single column titled Z, which the format page holds before the
  // apply.
  format.format.Add(Template(L"", {L"Z"}).columns.columns[0]);
  Open();
  Click(T::kApply);
  // Two columns, not three: applying replaces Z instead of adding A and B behind it.
  EXPECT_EQ(format.format.GetCount(), 2);
  EXPECT_EQ(format.List()->GetItemCount(), 2);
  EXPECT_EQ(format.List()->GetFirstSelected(), 0);
  Click(T::kAddFromFormat);
  ASSERT_EQ(page.items.GetCount(), 2);
  EXPECT_EQ(Item(1).name, L"テンプレート");
  EXPECT_EQ(Item(1).check, 1);
  EXPECT_EQ(CVisualTemplateDlg::ColumnTitles(Item(1).columns), L"A, B");
  // Each template is a copy of its own.
  format.format.columns[0].title = L"changed";
  EXPECT_EQ(CVisualTemplateDlg::ColumnTitles(Item(1).columns), L"A, B");
  EXPECT_EQ(Selected(), 1);

  page.formatPage = nullptr;  // outside the display dialog both do nothing
  Click(T::kAddFromFormat);
  // A template is selected here, so only the null pointer keeps the apply from overwriting the
  // title "changed".
  page.List()->SelectOnly(0);
  Click(T::kApply);
  EXPECT_EQ(page.items.GetCount(), 2);
  EXPECT_EQ(format.format.columns[0].title, L"changed");
}

TEST_F(VisualTemplateDlgTest, DeletingTheLastRowLeavesNoSelection) {
  page.items.Add(Template(L"a", {}));
  page.items.Add(Template(L"b", {}));
  Open();
  page.List()->SelectOnly(1);
  Click(T::kDelete);
  EXPECT_EQ(page.items.GetCount(), 1);
  EXPECT_EQ(Selected(), -1);
  EXPECT_FALSE(Name()->isEnabled());
  // No row is selected after the delete, so there is nothing to duplicate and the count stays 1.
  Click(T::kDuplicate);
  EXPECT_EQ(page.items.GetCount(), 1);
}

}  // namespace
