/*
 * Edits the channel list's columns and the lines inside each column on the page's own copy,
 * format. The upper list shows the columns; the header tab and the line list show parts of the
 * selected one. Nothing is cached: cell texts and check marks are read from format when drawn.
 * Edits go through EditColumn or EditLines, which take a copy of the column, change it and store
 * it back. Selecting a column runs ShowColumn, which fills the editors with showing_ set so that
 * their change signals do not count as edits.
 */
#include "recorder/dialogs/VisualFormatDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <cwctype>

#include "platform/ui/MessageBox.h"
#include "platform/ui/PlainText.h"
#include "recorder/dialogs/FormatEditing.h"
#include "recorder/dialogs/LineFormatDlg.h"
#include "recorder/dialogs/SortTargetNames.h"
#include "recorder/dialogs/VisualFormatHeaderDlg.h"
#include "recorder/dialogs/VisualFormatLineDlg.h"
#include "recorder/lists/CustomListCtrl.h"
#include "recorder/settings/DefaultTemplates.h"

using H = CVisualFormatHeaderDlg;
using L = CVisualFormatLineDlg;

namespace {

constexpr std::size_t kSampleCapacity = 260;

// A template that yields no sample shows as an empty cell.
std::wstring Sample(const std::wstring& templ) {
  return RenderSampleTemplate(templ, false, kSampleCapacity).value_or(std::wstring());
}

// The leading digits of a typed width, 0 when there are none, within 0 to 10000.
int WidthOfText(const std::wstring& text) {
  long long value = 0;
  for (wchar_t c : text) {
    // Stops at the first character that is not a digit: "12px" gives 12 and "-5" gives 0.
    if (c < L'0' || c > L'9') break;
    // Clamped at each digit, not at the end, so a long number cannot overflow: 123456 goes 1, 12,
    // 123, 1234, 10000 and stays at 10000.
    value = std::min<long long>(value * 10 + (c - L'0'), H::kMaxWidth);
  }
  return static_cast<int>(value);
}

}  // namespace

// Builds both lists and the two inner tabs, then connects their controls. The sub-pages only hold
// controls; their handlers run here, because this page owns format and the selection.
CVisualFormatDlg::CVisualFormatDlg(QWidget* parent) : VisualPage(parent) {
  list_ = AddList(kList, 7, 7, 341, 100);
  list_->checkBoxes = true;
  int x = 174;
  for (auto [id, text] : {std::pair{kAdd, L"追加"}, std::pair{kDuplicate, L"複製"}, std::pair{kDelete, L"削除"}}) {
    AddButton(id, text, x, 110, 40);
    x += 42;
  }
  AddButton(kUp, L"↑", 300, 110, 23);
  AddButton(kDown, L"↓", 325, 110, 23);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QString::number(kTab));
  tabs_->setGeometry(Units().Rect(7, 127, 341, 104));
  header_ = new CVisualFormatHeaderDlg(tabs_);
  lines_ = new CVisualFormatLineDlg(tabs_);
  tabs_->addTab(header_, QStringLiteral("項目"));
  tabs_->addTab(lines_, QStringLiteral("列の書式/フォント"));
  // Connected after both tabs are added, so adding them does not overwrite subTab.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { subTab = index; });

  list_->itemText = [this](int row, int column) { return CellText(row, column); };
  list_->stateImage = [this](int row) {
    ColumnFormat column;
    return format.GetAt(row, column) && column.enable ? CCustomListCtrl::kStateChecked
                                                      : CCustomListCtrl::kStateUnchecked;
  };
  // Only a click on the check mark itself toggles a column; a click elsewhere in the row just
  // selects it.
  list_->onClick = [this](int row, int column, bool onStateIcon) {
    if (onStateIcon && column == 0) ToggleColumnCheck(row);
  };
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnSelectionChanged(); });
  CCustomListCtrl* lineList = lines_->List();
  lineList->itemText = [this](int row, int column) { return LineCellText(row, column); };
  // The line list has no data of its own: its rows are the lines of whichever column is selected
  // above, so a change of that selection must also reset its row count, as ShowColumn and
  // ClearEditors do.
  lineList->stateImage = [this](int row) {
    ColumnFormat column;
    LineFormat line;
    return format.GetAt(SelectedColumn(), column) && column.GetLine(row, line) && line.enable
               ? CCustomListCtrl::kStateChecked
               : CCustomListCtrl::kStateUnchecked;
  };
  lineList->onClick = [this](int row, int column, bool onStateIcon) {
    if (onStateIcon && column == 0) ToggleLineCheck(row);
  };
  connect(lineList, &QAbstractItemView::doubleClicked, this, [this] { OnLineEdit(); });

  const auto button = [](VisualPage* page, int id, auto handler) {
    QObject::connect(page->Control<QPushButton>(id), &QPushButton::clicked, page, handler);
  };
  button(this, kAdd, [this] { OnAdd(); });
  button(this, kDuplicate, [this] { OnDuplicate(); });
  button(this, kDelete, [this] { OnDelete(); });
  button(this, kUp, [this] { OnUp(); });
  button(this, kDown, [this] { OnDown(); });
  button(lines_, L::kAdd, [this] { OnLineAdd(); });
  button(lines_, L::kEdit, [this] { OnLineEdit(); });
  button(lines_, L::kDuplicate, [this] { OnLineDuplicate(); });
  button(lines_, L::kDelete, [this] { OnLineDelete(); });
  button(lines_, L::kUp, [this] { OnLineUp(); });
  button(lines_, L::kDown, [this] { OnLineDown(); });
  button(header_, H::kHintEdit, [this] { OnHintEdit(); });

  // setText fires textChanged too, so without the showing_ test filling the fields for a newly
  // selected column would count as an edit.
  connect(header_->Control<QLineEdit>(H::kTitle), &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!showing_) EditColumn([&](ColumnFormat& c) { c.title = qvl::ui::FromQString(text); });
  });
  connect(header_->Control<QLineEdit>(H::kHint), &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!showing_) EditColumn([&](ColumnFormat& c) { c.hint = qvl::ui::FromQString(text); });
  });
  // The arrows set the value; what is typed counts as typed: beyond the range clamped, empty 0.
  QSpinBox* width = header_->Control<QSpinBox>(H::kWidth);
  connect(width, &QSpinBox::valueChanged, this, [this](int value) {
    if (!showing_) EditColumn([&](ColumnFormat& c) { c.width = value; });
  });
  // The spin box keeps its old value while its field is empty, so valueChanged alone would miss
  // that case. Listening to the inner line edit lets an emptied field store 0.
  connect(width->findChild<QLineEdit*>(), &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!showing_) EditColumn([&](ColumnFormat& c) { c.width = WidthOfText(qvl::ui::FromQString(text)); });
  });
  // clicked comes only from the user, not from setChecked, so this handler and the check box
  // handlers below need no showing_ test.
  connect(header_->Control<QCheckBox>(H::kStretch), &QCheckBox::clicked, this, [this](bool checked) {
    const int row = SelectedColumn();
    if (row < 0) return;
    // The format sets the flag itself instead of EditColumn, and the whole list is repainted
    // rather than one row.
    format.SetStretchColumn(row, checked);
    list_->viewport()->update();
  });
  for (int slot = 0; slot < 3; ++slot) {
    const auto s = static_cast<size_t>(slot);
    connect(header_->Control<QComboBox>(H::kTargetIds[s]), &QComboBox::activated, this, [this, slot, s](int index) {
      if (index < 0) return;
      // Combo index 0 means no sort target, so the stored target is one less: index 3 stores 2 and
      // index 0 stores -1. The slot's check boxes are usable only with a target.
      if (EditColumn([&](ColumnFormat& c) { c.sortKeys.target[s] = index - 1; })) EnableSlot(slot, index != 0);
    });
    connect(header_->Control<QCheckBox>(H::kAscendingIds[s]), &QCheckBox::clicked, this, [this, s](bool checked) {
      // Stored the other way round: ascending checked means greater is 0. ShowColumn reverses it
      // in the same way.
      EditColumn([&](ColumnFormat& c) { c.sortKeys.greater[s] = checked ? 0 : 1; });
    });
    connect(header_->Control<QCheckBox>(H::kToggleIds[s]), &QCheckBox::clicked, this, [this, s](bool checked) {
      EditColumn([&](ColumnFormat& c) { c.sortKeys.toggle[s] = checked ? 1 : 0; });
    });
  }
}

CCustomListCtrl* CVisualFormatDlg::LineList() const { return lines_->List(); }

// Runs before each showing, after format and subTab have been set. The sort target combos must be
// filled before the final SelectColumn, because showing a column picks entries in them by index.
void CVisualFormatDlg::OnInitDialog() {
  const int u = ColumnUnit();
  if (list_->GetColumnCount() == 0) {
    list_->InsertColumn(0, L"", CCustomListCtrl::kAlignLeft, u);
    list_->InsertColumn(1, L"項目名", CCustomListCtrl::kAlignLeft, 3 * u);
    list_->InsertColumn(2, L"ツールチップ", CCustomListCtrl::kAlignLeft, 4 * u);
    list_->InsertColumn(3, L"幅", CCustomListCtrl::kAlignRight, u);
    list_->InsertColumn(4, L"伸縮", CCustomListCtrl::kAlignCenter, 2 * u);
    list_->InsertColumn(5, L"ソート", CCustomListCtrl::kAlignLeft, 5 * u);
    CCustomListCtrl* lineList = LineList();
    lineList->InsertColumn(0, L"", CCustomListCtrl::kAlignLeft, u);
    // Multiplied before halving to keep the half unit: with u = 7 this gives 31, where 9 / 2 * u
    // would give 28.
    lineList->InsertColumn(1, L"左寄せ", CCustomListCtrl::kAlignLeft, 9 * u / 2);
    lineList->InsertColumn(2, L"中央", CCustomListCtrl::kAlignCenter, 9 * u / 2);
    lineList->InsertColumn(3, L"右寄せ", CCustomListCtrl::kAlignRight, 9 * u / 2);
  }
  // Both lists look as the saved settings say, not as page 2 is editing them.
  ApplyListLook(*list_);
  ApplyListLook(*LineList());
  if (subTab >= 0 && subTab < tabs_->count()) tabs_->setCurrentIndex(subTab);
  // Read back because a stored subTab outside the tabs is ignored and selecting the current tab
  // again sends no signal.
  subTab = tabs_->currentIndex();
  for (int id : H::kTargetIds) FillSortTargetCombo(*header_->Control<QComboBox>(id));
  list_->SelectOnly(-1);
  LineList()->SelectOnly(-1);
  LineList()->SetItemCountKeepScroll(0);
  list_->SetItemCountKeepScroll(format.GetCount());
  SelectColumn(format.GetCount() > 0 ? 0 : -1);
}

// Guarantees that the format left behind has at least one column and at least one that is shown.
// An emptied list is refilled from a template, and if all columns are unchecked the first is
// switched on. The lock is held because columns is accessed directly here.
void CVisualFormatDlg::OnDestroy() {
  std::lock_guard lock(format.Mutex());
  if (format.columns.empty()) {
    qvl::settings::MakeTemplateOneLineSimple(format);
    return;
  }
  const bool anyShown = std::any_of(format.columns.begin(), format.columns.end(),
                                    [](const ColumnFormat& c) { return c.enable != 0; });
  if (!anyShown) format.columns.front().enable = 1;
}

// Joins the targets from slot 2 down to slot 0 and skips slots whose target is outside 0 to 23.
// Targets {5, -1, 2} give the text of 2, then '>', then the text of 5.
std::wstring CVisualFormatDlg::SortChain(const SortKeys& keys) {
  std::wstring chain;
  for (int slot = 2; slot >= 0; --slot) {
    const int target = keys.target[static_cast<size_t>(slot)];
    if (target < 0 || target > 23) continue;
    if (!chain.empty()) chain += L'>';
    chain += SortTargetComboText(target);
  }
  return chain;
}

// Column 0 has no text because it carries only the check mark, which comes from stateImage.
std::wstring CVisualFormatDlg::CellText(int row, int column) const {
  ColumnFormat c;
  if (!format.GetAt(row, c)) return {};
  switch (column) {
    case 1: return c.title;
    case 2: return Sample(c.hint);
    case 3: return std::to_wstring(c.width);
    case 4: return c.stretch ? L"○" : L"×";
    case 5: return SortChain(c.sortKeys);
    default: return {};
  }
}

std::wstring CVisualFormatDlg::LineCellText(int row, int column) const {
  ColumnFormat c;
  LineFormat line;
  if (!format.GetAt(SelectedColumn(), c) || !c.GetLine(row, line)) return {};
  switch (column) {
    case 1: return Sample(line.left.format);
    case 2: return Sample(line.center.format);
    case 3: return Sample(line.right.format);
    default: return {};
  }
}

// Negative when nothing is selected, so callers test it or rely on GetAt's result before using the
// column.
int CVisualFormatDlg::SelectedColumn() const { return list_->GetFirstSelected(); }

int CVisualFormatDlg::SelectedLine() const { return LineList()->GetFirstSelected(); }

// Refills the editors by a direct call, because the same row number may now hold another column:
// after row 1 of 4 is deleted, row 1 is selected again but holds the former row 2.
void CVisualFormatDlg::SelectColumn(int row) {
  list_->SelectOnly(row);
  OnSelectionChanged();
  list_->viewport()->update();
}

void CVisualFormatDlg::SelectLine(int row) {
  LineList()->SelectOnly(row);
  LineList()->viewport()->update();
}

// The edit works on a copy that SetAt puts back, so format changes only in that one step. Returns
// false when no column is selected or the format refuses the row; callers use this to skip
// follow-up work.
template <class Edit>
bool CVisualFormatDlg::EditColumn(Edit edit) {
  const int row = SelectedColumn();
  ColumnFormat column;
  if (row < 0 || !format.GetAt(row, column)) return false;
  edit(column);
  if (!format.SetAt(row, column)) return false;
  list_->RedrawItems(row, row);
  return true;
}

// The edit returns whether it changed the lines, and that answer is passed on. Callers then adjust
// the row count and selection only after a real change, and must set the count themselves when
// lines were added or removed.
template <class Edit>
bool CVisualFormatDlg::EditLines(Edit edit) {
  bool done = false;
  EditColumn([&](ColumnFormat& column) { done = edit(column); });
  if (done) LineList()->viewport()->update();
  return done;
}

void CVisualFormatDlg::OnSelectionChanged() {
  ColumnFormat column;
  const int row = SelectedColumn();
  if (row < 0 || !format.GetAt(row, column)) {
    ClearEditors();
    return;
  }
  ShowColumn(column);
}

// Keeps showing_ set until all fields are filled, so the column's values are not written back
// piece by piece. This also leaves a width outside the spin box's range unchanged in format,
// though the box shows it clamped.
void CVisualFormatDlg::ShowColumn(const ColumnFormat& column) {
  showing_ = true;
  header_->Control<QLineEdit>(H::kTitle)->setText(qvl::ui::ToQString(column.title));
  header_->Control<QLineEdit>(H::kHint)->setText(qvl::ui::ToQString(column.hint));
  header_->Control<QSpinBox>(H::kWidth)->setValue(column.width);
  header_->Control<QCheckBox>(H::kStretch)->setChecked(column.stretch != 0);
  // Must come before the loop: it enables the check boxes of all three slots, and the loop then
  // disables those of slots without a target.
  EnableEditors(true);
  for (int slot = 0; slot < 3; ++slot) {
    const auto s = static_cast<size_t>(slot);
    header_->Control<QComboBox>(H::kTargetIds[s])->setCurrentIndex(column.sortKeys.target[s] + 1);
    header_->Control<QCheckBox>(H::kAscendingIds[s])->setChecked(column.sortKeys.greater[s] == 0);
    header_->Control<QCheckBox>(H::kToggleIds[s])->setChecked(column.sortKeys.toggle[s] != 0);
    EnableSlot(slot, column.sortKeys.target[s] >= 0);
  }
  // A selected line belonged to the column shown before, so it is dropped before the new line
  // count is set.
  LineList()->SelectOnly(-1);
  LineList()->SetItemCountKeepScroll(column.GetLineCount());
  LineList()->viewport()->update();
  showing_ = false;
}

// The state without a selected column: fields emptied, no lines, editors disabled. showing_ is set
// here as well, so emptying the fields is not taken for an edit.
void CVisualFormatDlg::ClearEditors() {
  showing_ = true;
  header_->Control<QLineEdit>(H::kTitle)->clear();
  header_->Control<QLineEdit>(H::kHint)->clear();
  header_->Control<QSpinBox>(H::kWidth)->setValue(0);
  header_->Control<QCheckBox>(H::kStretch)->setChecked(false);
  for (int slot = 0; slot < 3; ++slot) {
    const auto s = static_cast<size_t>(slot);
    header_->Control<QComboBox>(H::kTargetIds[s])->setCurrentIndex(0);
    header_->Control<QCheckBox>(H::kAscendingIds[s])->setChecked(false);
    header_->Control<QCheckBox>(H::kToggleIds[s])->setChecked(false);
  }
  LineList()->SelectOnly(-1);
  LineList()->SetItemCountKeepScroll(0);
  showing_ = false;
  EnableEditors(false);
}

// Covers what depends on a selected column, including the line list and its buttons. The buttons
// of the column list stay enabled, so a column can be added when there is none.
void CVisualFormatDlg::EnableEditors(bool enable) {
  for (int id : {H::kTitle, H::kHint, H::kHintEdit, H::kWidth, H::kStretch}) {
    if (auto* widget = header_->Control<QWidget>(id)) widget->setEnabled(enable);
  }
  for (int slot = 0; slot < 3; ++slot) {
    header_->Control<QComboBox>(H::kTargetIds[static_cast<size_t>(slot)])->setEnabled(enable);
    EnableSlot(slot, enable);
  }
  LineList()->setEnabled(enable);
  for (int id : {L::kAdd, L::kEdit, L::kDuplicate, L::kDelete, L::kUp, L::kDown})
    lines_->Control<QPushButton>(id)->setEnabled(enable);
}

// Leaves the slot's combo alone, so a target can still be picked for a slot that has none.
void CVisualFormatDlg::EnableSlot(int slot, bool enable) {
  header_->Control<QCheckBox>(H::kAscendingIds[static_cast<size_t>(slot)])->setEnabled(enable);
  header_->Control<QCheckBox>(H::kToggleIds[static_cast<size_t>(slot)])->setEnabled(enable);
}

// Works on the clicked row, which need not be the selected one, so it does not go through
// EditColumn.
void CVisualFormatDlg::ToggleColumnCheck(int row) {
  ColumnFormat column;
  if (!format.GetAt(row, column)) return;
  column.enable = column.enable ? 0 : 1;
  if (format.SetAt(row, column)) list_->RedrawItems(row, row);
}

void CVisualFormatDlg::ToggleLineCheck(int row) {
  EditLines([&](ColumnFormat& column) {
    // The line vector is indexed directly below, so the row is checked here.
    if (row < 0 || row >= column.GetLineCount()) return false;
    auto& line = column.line[static_cast<size_t>(row)];
    line.enable = line.enable ? 0 : 1;
    return true;
  });
}

// Brings the page in step after the contents of format were replaced as a whole. The old selection
// is dropped before the count changes, then the first column is shown, or the editors are cleared
// if there is none.
void CVisualFormatDlg::OnColumnsReplaced() {
  list_->SelectOnly(-1);
  list_->SetItemCountKeepScroll(format.GetCount());
  SelectColumn(format.GetCount() > 0 ? 0 : -1);
  list_->repaint();
}

void CVisualFormatDlg::OnAdd() {
  ColumnFormat column;
  column.InitNew(SortKeys{});
  format.Add(column);
  // The list must know about the new last row before it can be selected.
  list_->SetItemCountKeepScroll(format.GetCount());
  SelectColumn(format.GetCount() - 1);
}

void CVisualFormatDlg::OnDuplicate() {
  ColumnFormat column;
  if (!format.GetAt(SelectedColumn(), column)) return;
  // The copy does not stretch, since duplicating the stretch column would otherwise leave two of
  // them.
  column.stretch = 0;
  format.Add(column);
  list_->SetItemCountKeepScroll(format.GetCount());
  SelectColumn(format.GetCount() - 1);
}

// The selection stays on the same row number, which now holds the next column: deleting row 0 of 3
// selects the new row 0, while deleting row 2 of 3 leaves nothing selected.
void CVisualFormatDlg::OnDelete() {
  const int row = SelectedColumn();
  if (row < 0 || !format.RemoveAt(row)) return;
  list_->SetItemCountKeepScroll(format.GetCount());
  // Past the end nothing is selected, which clears the editors.
  SelectColumn(row < format.GetCount() ? row : -1);
  list_->viewport()->update();
}

// The selection follows the moved column, and only when the format reports that it moved.
void CVisualFormatDlg::OnUp() {
  const int row = SelectedColumn();
  if (format.GetCount() > 1 && row >= 0 && format.MoveUp(row)) SelectColumn(row - 1);
}

void CVisualFormatDlg::OnDown() {
  const int row = SelectedColumn();
  if (format.GetCount() > 1 && row >= 0 && format.MoveDown(row)) SelectColumn(row + 1);
}

// Lets the user edit one line, through the editLine hook if one is set and otherwise in the line
// dialog. With the dialog, line is changed only after OK. The editFormat hook is handed on to the
// dialog.
bool CVisualFormatDlg::RunLineEditor(LineFormat& line) {
  if (editLine) return editLine(line);
  CLineFormatDlg& editor = lines_->LineEditor();
  editor.line = line;
  editor.editFormat = editFormat;
  if (editor.DoModal() != qvl::ui::IDOK) return false;
  line = editor.line;
  return true;
}

void CVisualFormatDlg::OnLineAdd() {
  // Tested before the editor opens, so the user never fills in a line that has no column to go to.
  if (SelectedColumn() < 0) return;
  LineFormat line;
  line.enable = 1;
  if (!RunLineEditor(line)) return;
  int count = 0;
  if (EditLines([&](ColumnFormat& column) {
        column.AddLine(line);
        // Taken inside the edit because the column is a local copy that is gone once EditLines
        // returns.
        count = column.GetLineCount();
        return true;
      })) {
    LineList()->SetItemCountKeepScroll(count);
    SelectLine(count - 1);
  }
}

// Also runs on a double click in the line list, where there may be no selected line; it then
// returns without opening the editor. The edited line goes back to the row read before the editor
// opened.
void CVisualFormatDlg::OnLineEdit() {
  ColumnFormat column;
  LineFormat line;
  const int row = SelectedLine();
  if (!format.GetAt(SelectedColumn(), column) || !column.GetLine(row, line)) return;
  if (!RunLineEditor(line)) return;
  EditLines([&](ColumnFormat& c) { return c.SetLine(row, line); });
}

void CVisualFormatDlg::OnLineDuplicate() {
  const int row = SelectedLine();
  int count = 0;
  if (EditLines([&](ColumnFormat& column) {
        LineFormat line;
        if (!column.GetLine(row, line)) return false;
        column.AddLine(line);
        count = column.GetLineCount();
        return true;
      })) {
    LineList()->SetItemCountKeepScroll(count);
    SelectLine(count - 1);
  }
}

void CVisualFormatDlg::OnLineDelete() {
  const int row = SelectedLine();
  int count = 0;
  if (EditLines([&](ColumnFormat& column) {
        if (!column.RemoveLine(row)) return false;
        count = column.GetLineCount();
        return true;
      })) {
    LineList()->SetItemCountKeepScroll(count);
    // The next line moves up into the selected row; after the last line is deleted, nothing is
    // selected.
    SelectLine(row < count ? row : -1);
  }
}

// Selects the line's new row only after a real move, so a press with a single line changes
// nothing.
void CVisualFormatDlg::OnLineUp() {
  const int row = SelectedLine();
  if (EditLines([&](ColumnFormat& column) { return column.GetLineCount() > 1 && column.MoveLineUp(row); }))
    SelectLine(row - 1);
}

void CVisualFormatDlg::OnLineDown() {
  const int row = SelectedLine();
  if (EditLines([&](ColumnFormat& column) { return column.GetLineCount() > 1 && column.MoveLineDown(row); }))
    SelectLine(row + 1);
}

void CVisualFormatDlg::OnHintEdit() {
  if (SelectedColumn() < 0) return;
  QLineEdit* hint = header_->Control<QLineEdit>(H::kHint);
  // Setting the text stores it as well: textChanged fires with showing_ off, and its handler
  // writes the hint to the column. Without a result the field stays as it is.
  if (auto edited = EditFormat(qvl::ui::FromQString(hint->text()), 1)) hint->setText(qvl::ui::ToQString(*edited));
}
