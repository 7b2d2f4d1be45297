/*
 * Tests the page that edits the list's columns, with its header and line sub-pages, and the dialog
 * that edits a single line of a column. The row selected in the column list decides which column
 * the sub-pages work on, and their controls write into page.format at once, so a test can act on a
 * control and read the column back without closing the page. Editors that would open another
 * window are replaced through the editLine and editFormat callbacks. OnInitDialog has to run
 * before any control is used; OnDestroy also puts right a column list that would show nothing.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "platform/ui/MessageBox.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/tests/QtTestApp.h"
#include "recorder/dialogs/ColorButton.h"
#include "recorder/dialogs/ColorChooser.h"
#include "recorder/dialogs/FormatEditing.h"
#include "recorder/dialogs/LineFormatDlg.h"
#include "recorder/dialogs/VisualFormatDlg.h"
#include "recorder/dialogs/VisualFormatHeaderDlg.h"
#include "recorder/dialogs/VisualFormatLineDlg.h"
#include "recorder/lists/CustomListCtrl.h"
#include "recorder/settings/DefaultTemplates.h"

namespace {

using H = CVisualFormatHeaderDlg;
using L = CVisualFormatLineDlg;
using qvl::ui::FromQString;

// Builds a column with a new column's defaults and numbered lines: Column(L"a", 2) has the left
// formats "$0" and "$1", so a line can still be recognised after it has been moved or copied.
ColumnFormat Column(const wchar_t* title, int lines = 0) {
  ColumnFormat column;
  column.InitNew(SortKeys{});
  column.title = title;
  for (int i = 0; i < lines; ++i) {
    LineFormat line;
    line.enable = 1;
    line.left.format = L"$" + std::to_wstring(i);
    column.AddLine(line);
  }
  return column;
}

// With one-letter titles the result spells the column order, such as "acb" after a move.
std::wstring Titles(const ColumnFormatList& list) {
  std::wstring titles;
  for (const auto& column : list.columns) titles += column.title;
  return titles;
}

class VisualFormatDlgTest : public ::testing::Test {
 protected:
  void Open() { page.OnInitDialog(); }
  template <class T>
  T* Header(int id) const {
    return page.HeaderPage()->Control<T>(id);
  }
  void Click(int id) { page.Control<QPushButton>(id)->click(); }
  void ClickLine(int id) { page.LinePage()->Control<QPushButton>(id)->click(); }
  // Returns a copy, so a test has to call it again after each edit. EXPECT is used because gtest's
  // ASSERT macros return without a value and do not compile in a function that returns one.
  ColumnFormat At(int i) const {
    ColumnFormat column;
    EXPECT_TRUE(page.format.GetAt(i, column));
    return column;
  }
  int Selected() const { return page.List()->GetFirstSelected(); }
  // Setting the index from code does not send activated, which Qt keeps for a choice made by the
  // user, so it is sent by hand. Index 0 is "none" and sort key k sits at index k + 1: index 9
  // stores 8.
  void ChooseTarget(int slot, int index) {
    QComboBox* combo = Header<QComboBox>(H::kTargetIds[static_cast<size_t>(slot)]);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }

  // Declared before the page, as Qt needs its application object before the first widget.
  QApplication& app = QtTestApp();
  CVisualFormatDlg page;
};

TEST_F(VisualFormatDlgTest, ColumnRowsAndTheHeaderPageEditTheSelectedColumn) {
  qvl::settings::MakeTemplateOneLine(page.format);
  Open();
  ASSERT_EQ(page.List()->GetItemCount(), 13);
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(page.List()->GetItemText(1, 1), L"チャンネル詳細");
  // Cell 3 is the width, 4 the stretch mark, 5 the chain of sort keys and 2 the hint with sample
  // values filled in.
  EXPECT_EQ(page.List()->GetItemText(1, 3), L"300");
  EXPECT_EQ(page.List()->GetItemText(1, 4), L"×");
  EXPECT_EQ(page.List()->GetItemText(1, 5), L"ｼﾞｬﾝﾙ>詳細>ｺﾒﾝﾄ>ｱｰﾃｨｽﾄ>ﾀｲﾄﾙ>ｱﾙﾊﾞﾑ");
  EXPECT_EQ(page.List()->GetItemText(1, 2),
            RenderSampleTemplate(L"$0 ($6/ $7) {$r $M}{$r $N}{$r $O}", false, 260).value());
  EXPECT_EQ(page.List()->stateImage(0), CCustomListCtrl::kStateChecked);
  EXPECT_EQ(page.LineList()->GetItemCount(), 1);
  EXPECT_EQ(page.LineList()->GetItemText(0, 1), RenderSampleTemplate(L"$0", false, 260).value());

  page.List()->SelectOnly(2);  // リスナー/リレー: 6 descending, 7 descending, none
  EXPECT_EQ(FromQString(Header<QLineEdit>(H::kTitle)->text()), L"リスナー/リレー");
  EXPECT_EQ(Header<QSpinBox>(H::kWidth)->value(), 60);
  // Slot 2 holds the first sort key and slot 0 the last. Key 6 is at index 7 because "none" takes
  // index 0.
  EXPECT_EQ(Header<QComboBox>(H::kTargetIds[2])->currentIndex(), 7);
  EXPECT_FALSE(Header<QCheckBox>(H::kAscendingIds[2])->isChecked());  // descending
  EXPECT_TRUE(Header<QCheckBox>(H::kToggleIds[2])->isChecked());
  // Slot 0 has no key in this column, so there is no direction to choose and the box is greyed.
  EXPECT_FALSE(Header<QCheckBox>(H::kAscendingIds[0])->isEnabled());

  Header<QLineEdit>(H::kTitle)->setText(QStringLiteral("人数"));
  Header<QLineEdit>(H::kHint)->setText(QStringLiteral("$6"));
  Header<QCheckBox>(H::kAscendingIds[2])->click();
  Header<QCheckBox>(H::kToggleIds[1])->click();
  ChooseTarget(0, 9);
  ColumnFormat c = At(2);
  EXPECT_EQ(c.title, L"人数");
  EXPECT_EQ(c.hint, L"$6");
  // The box started unchecked, which is descending and stored as greater = 1; the click makes it
  // ascending, 0.
  EXPECT_EQ(c.sortKeys.greater[2], 0);
  EXPECT_EQ(c.sortKeys.toggle[1], 0);
  EXPECT_EQ(c.sortKeys.target[0], 8);
  EXPECT_TRUE(Header<QCheckBox>(H::kAscendingIds[0])->isEnabled());

  // "なし" in the first drop-down greys its boxes and drops it from the chain.
  ChooseTarget(2, 0);
  EXPECT_FALSE(Header<QCheckBox>(H::kAscendingIds[2])->isEnabled());
  // Slot 1 with key 7 now leads, followed by slot 0 with the key 8 chosen above.
  EXPECT_EQ(page.List()->GetItemText(2, 5), L"ﾘﾚｰ>ﾋﾞｯﾄﾚｰﾄ");
}

TEST_F(VisualFormatDlgTest, TypedWidthsAreClampedAndAnEmptyFieldStoresZero) {
  page.format.Add(Column(L"a"));
  Open();
  auto* spin = Header<QSpinBox>(H::kWidth);
  // A new column is 50 wide, so five steps give 55.
  spin->stepBy(5);
  EXPECT_EQ(At(0).width, 55);
  // Setting the text of the spin box's inner field acts like typing: each change has to reach the
  // column without Enter or a change of focus.
  auto* edit = spin->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  edit->setText(QStringLiteral("123"));
  EXPECT_EQ(At(0).width, 123);
  edit->setText(QStringLiteral("99999"));
  // Typed text can go past the range, so the stored width is held at 10000 and the list shows the
  // same number.
  EXPECT_EQ(At(0).width, 10000);
  EXPECT_EQ(page.List()->GetItemText(0, 3), L"10000");
  edit->clear();
  EXPECT_EQ(At(0).width, 0);
}

TEST_F(VisualFormatDlgTest, StretchIsOneColumnAtMostAndADuplicateNeverStretches) {
  for (const wchar_t* title : {L"a", L"b", L"c"}) page.format.Add(Column(title));
  page.format.columns[0].stretch = 1;
  Open();
  page.List()->SelectOnly(2);
  // Turning stretch on for the third column has to take it away from the first, since one column
  // at most may have it.
  Header<QCheckBox>(H::kStretch)->click();
  EXPECT_EQ(At(0).stretch, 0);
  EXPECT_EQ(At(2).stretch, 1);
  EXPECT_EQ(page.List()->GetItemText(2, 4), L"○");
  // The copy goes to the end and is selected. It drops the stretch flag, or two columns would have
  // it.
  Click(CVisualFormatDlg::kDuplicate);
  EXPECT_EQ(page.format.GetCount(), 4);
  EXPECT_EQ(Selected(), 3);
  EXPECT_EQ(At(3).title, L"c");
  EXPECT_EQ(At(3).stretch, 0);
  page.List()->SelectOnly(2);
  Header<QCheckBox>(H::kStretch)->click();
  // Clicking the box again leaves no stretched column, which is reported as -1.
  EXPECT_EQ(page.format.GetStretchColumn(), -1);
}

TEST_F(VisualFormatDlgTest, ColumnButtonsAddMoveAndDelete) {
  for (const wchar_t* title : {L"a", L"b"}) page.format.Add(Column(title));
  Open();
  Click(CVisualFormatDlg::kAdd);
  ASSERT_EQ(page.format.GetCount(), 3);
  EXPECT_EQ(Selected(), 2);
  EXPECT_EQ(At(2).width, 50);
  // The value -1 means no sort key in that slot.
  EXPECT_EQ(At(2).sortKeys.target, (std::array<int, 3>{-1, -1, -1}));
  EXPECT_EQ(At(2).sortKeys.toggle, (std::array<int, 3>{1, 1, 1}));
  Header<QLineEdit>(H::kTitle)->setText(QStringLiteral("c"));
  // The new column is already last, so moving it down changes nothing; Up on the first row below
  // does nothing either.
  Click(CVisualFormatDlg::kDown);
  EXPECT_EQ(Titles(page.format), L"abc");
  Click(CVisualFormatDlg::kUp);
  EXPECT_EQ(Titles(page.format), L"acb");
  EXPECT_EQ(Selected(), 1);
  page.List()->SelectOnly(0);
  Click(CVisualFormatDlg::kUp);
  EXPECT_EQ(Titles(page.format), L"acb");
  page.List()->SelectOnly(2);
  // Deleting the last row leaves no row selected, so the header and line controls are greyed and
  // the drop-downs go back to "none".
  Click(CVisualFormatDlg::kDelete);
  EXPECT_EQ(Titles(page.format), L"ac");
  EXPECT_FALSE(Header<QLineEdit>(H::kTitle)->isEnabled());
  EXPECT_FALSE(page.LineList()->isEnabled());
  EXPECT_FALSE(page.LinePage()->Control<QPushButton>(L::kAdd)->isEnabled());
  EXPECT_EQ(Header<QComboBox>(H::kTargetIds[2])->currentIndex(), 0);
}

TEST_F(VisualFormatDlgTest, LinesAreAddedEditedCopiedMovedAndDeleted) {
  page.format.Add(Column(L"a", 2));
  int runs = 0;
  bool answer = true;
  // Changes the line even when it answers false, so a cancelled edit passes only if the page drops
  // what the editor did to it.
  page.editLine = [&](LineFormat& line) {
    ++runs;
    line.center.format = L"$8";
    line.center.bold = 1;
    return answer;
  };
  Open();
  // Adding opens the editor on an empty line, so the new line has the "$8" from the callback and
  // no left format.
  ClickLine(L::kAdd);
  ColumnFormat c = At(0);
  ASSERT_EQ(c.GetLineCount(), 3);
  EXPECT_EQ(c.line[2].enable, 1);
  EXPECT_EQ(c.line[2].center.format, L"$8");
  EXPECT_EQ(c.line[2].left.format, L"");
  EXPECT_EQ(page.LineList()->GetFirstSelected(), 2);
  EXPECT_EQ(page.LineList()->GetItemCount(), 3);

  answer = false;
  page.LineList()->SelectOnly(0);
  ClickLine(L::kEdit);
  EXPECT_EQ(At(0).line[0].center.format, L"");  // cancelled
  answer = true;
  ClickLine(L::kEdit);
  EXPECT_EQ(At(0).line[0].center.format, L"$8");
  EXPECT_EQ(At(0).line[0].left.format, L"$0");
  // One run for the add, one for the cancelled edit and one for the accepted edit.
  EXPECT_EQ(runs, 3);

  ClickLine(L::kDown);
  EXPECT_EQ(At(0).line[1].left.format, L"$0");
  EXPECT_EQ(page.LineList()->GetFirstSelected(), 1);
  ClickLine(L::kDuplicate);
  EXPECT_EQ(At(0).GetLineCount(), 4);
  EXPECT_EQ(At(0).line[3].left.format, L"$0");
  page.ToggleLineCheck(3);
  EXPECT_EQ(At(0).line[3].enable, 0);
  EXPECT_EQ(page.LineList()->stateImage(3), CCustomListCtrl::kStateUnchecked);
  page.LineList()->SelectOnly(0);
  ClickLine(L::kDelete);
  EXPECT_EQ(At(0).GetLineCount(), 3);
  EXPECT_EQ(page.LineList()->GetItemCount(), 3);
}

TEST_F(VisualFormatDlgTest, TheHintGoesThroughTheFormatEditorInLineBreakMode) {
  page.format.Add(Column(L"a"));
  int mode = -1;
  page.editFormat = [&](QWidget*, const std::wstring& text, int lineBreakMode) -> std::optional<std::wstring> {
    mode = lineBreakMode;
    return text + L"$r$1";
  };
  Open();
  Header<QLineEdit>(H::kHint)->setText(QStringLiteral("$0"));
  Header<QPushButton>(H::kHintEdit)->click();
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(At(0).hint, L"$0$r$1");
  // One line in the cell, with the line-break marker between the two sample labels.
  const std::wstring cell = page.List()->GetItemText(0, 2);
  EXPECT_EQ(cell.find(L'\n'), std::wstring::npos);
  EXPECT_EQ(cell, RenderSampleTemplate(L"$0$r$1", false, 260).value());
  // Leaving the $r out gives another text, so the marker really is in the cell.
  EXPECT_NE(cell, RenderSampleTemplate(L"$0$1", false, 260).value());
}

TEST_F(VisualFormatDlgTest, ClosingLeavesAUsableColumnFormat) {
  for (const wchar_t* title : {L"a", L"b"}) page.format.Add(Column(title));
  page.format.columns[0].enable = 0;
  page.format.columns[1].enable = 0;
  Open();
  // With every column switched off the list would show none, so closing switches the first one on
  // and leaves the second as it is.
  page.OnDestroy();
  EXPECT_EQ(At(0).enable, 1);
  EXPECT_EQ(At(1).enable, 0);

  Open();
  // Two clicks without selecting in between: after the first column is deleted, the remaining one
  // is selected.
  Click(CVisualFormatDlg::kDelete);
  Click(CVisualFormatDlg::kDelete);
  EXPECT_EQ(page.format.GetCount(), 0);
  // An empty column list is filled with the simple one-line template on closing.
  page.OnDestroy();
  ColumnFormatList simple;
  qvl::settings::MakeTemplateOneLineSimple(simple);
  EXPECT_EQ(Titles(page.format), Titles(simple));
}

TEST_F(VisualFormatDlgTest, SubTabIsRememberedAndOneOutsideTheTabsKeepsTheControlsOwn) {
  page.subTab = 1;
  Open();
  EXPECT_EQ(page.Tabs()->currentIndex(), 1);
  // Switching the tab updates subTab at once, without waiting for the page to close.
  page.Tabs()->setCurrentIndex(0);
  EXPECT_EQ(page.subTab, 0);
  // There is no tab 7, so the control stays on the tab it has, 0, and subTab is set to match it.
  page.subTab = 7;
  Open();
  EXPECT_EQ(page.subTab, 0);
}

TEST(LineFormatDlgTest, PartsFillTheControlsAndComeBackAsTheDialogEnds) {
  QtTestApp();
  CLineFormatDlg dialog;
  // The parts are numbered 0 for left, 1 for centre and 2 for right in the dialog's accessors.
  dialog.line.left.format = L"$0";
  dialog.line.left.bold = 1;
  dialog.line.right.format = L"$J";
  dialog.line.right.small = 1;
  dialog.line.right.enableText = 1;
  dialog.line.right.text = 0x808080;
  dialog.OnInitDialog();
  EXPECT_EQ(FromQString(dialog.SampleEdit(0)->text()), RenderSampleTemplate(L"$0", false, 260).value());
  EXPECT_TRUE(dialog.BoldCheck(0)->isChecked());
  EXPECT_TRUE(dialog.ColorButton(2)->isEnabled());
  // The centre part has its own colour switched off, so its button is greyed until the check box
  // is clicked.
  EXPECT_FALSE(dialog.ColorButton(1)->isEnabled());
  EXPECT_EQ(dialog.ColorButton(2)->fillColor, 0x808080u);

  // A template that does not expand keeps the last good sample.
  const QString before = dialog.SampleEdit(0)->text();
  // The open brace is never closed, so the text does not expand. Just the sample stays as it was:
  // the typed text itself is still stored in the line, as checked after the dialog ends.
  dialog.TextEdit(0)->setText(QStringLiteral("{$0"));
  EXPECT_EQ(dialog.SampleEdit(0)->text(), before);

  SetColorChooserHook([](qvl::COLORREF) { return std::optional<qvl::COLORREF>(0x0000FF); });
  dialog.ColorCheck(1)->click();
  EXPECT_TRUE(dialog.ColorButton(1)->isEnabled());
  dialog.ColorButton(1)->click();
  SetColorChooserHook({});
  int mode = -1;
  dialog.editFormat = [&](QWidget*, const std::wstring&, int lineBreakMode) -> std::optional<std::wstring> {
    mode = lineBreakMode;
    return std::wstring(L"$L");
  };
  // The button is found by its object name, which is its control id written as a decimal number.
  dialog.findChild<QPushButton*>(QString::number(CLineFormatDlg::kEditIds[1]))->click();
  // A part of a line is edited with mode 0, unlike a column's hint, which uses 1.
  EXPECT_EQ(mode, 0);
  dialog.LinkCheck(1)->click();
  // The controls are copied into the line on cancel too, so a caller has to look at how the dialog
  // ended before it uses the line.
  dialog.done(qvl::ui::IDCANCEL);
  EXPECT_EQ(dialog.line.left.format, L"{$0");
  EXPECT_EQ(dialog.line.center.format, L"$L");
  EXPECT_EQ(dialog.line.center.enableText, 1);
  EXPECT_EQ(dialog.line.center.text, 0x0000FFu);
  EXPECT_EQ(dialog.line.center.link, 1);
  EXPECT_EQ(dialog.line.right.small, 1);
}

}  // namespace
