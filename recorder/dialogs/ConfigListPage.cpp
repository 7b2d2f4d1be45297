/*
 * Runs the list side of an option page: it connects a CCustomListCtrl to the page's virtual entry
 * methods and turns buttons and selection changes into calls on them. The list fetches texts and
 * ticks through callbacks, so after a change to the data this code has to refresh the count, the
 * selection or the drawing. Selection changes pass through Show(), whose showing_ flag makes
 * Store() ignore signals from controls being filled. SetUpList must come before any use of list_,
 * and SelectFirstOrNone starts each run.
 */
#include "recorder/dialogs/ConfigListPage.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

#include "recorder/lists/ChannelListLook.h"
#include "recorder/lists/CustomListCtrl.h"

ConfigListPage::ConfigListPage(QWidget* parent) : ConfigPage(parent) {}

ConfigListPage::~ConfigListPage() = default;

void ConfigListPage::SetUpList(CCustomListCtrl* list, int id, int x, int y, int width, int height,
                               const std::vector<Column>& columns) {
  list_ = list;
  list_->setObjectName(QString::number(id));
  list_->setGeometry(Units().Rect(x, y, width, height));
  list_->SetSingleSelection(true);
  list_->header()->setSectionsMovable(true);
  list_->header()->setSectionsClickable(false);
  // The pixel width of 20 horizontal dialog units; a column with units 3 is therefore 60 dialog
  // units wide.
  const int unit = Units().X(20);
  for (int c = 0; c < static_cast<int>(columns.size()); ++c)
    list_->InsertColumn(c, columns[c].caption, columns[c].align, unit * columns[c].units);
  list_->checkBoxes = true;
  list_->itemText = [this](int row, int column) { return column == 0 ? std::wstring() : CellText(row, column); };
  list_->stateImage = [this](int row) {
    return EntryEnabled(row) ? CCustomListCtrl::kStateChecked : CCustomListCtrl::kStateUnchecked;
  };
  list_->onClick = [this](int row, int column, bool onStateIcon) {
    // A click beside the check box must not toggle the entry, and the range test keeps a row
    // without an entry away from the page's data.
    if (!onStateIcon || column != 0 || row < 0 || row >= EntryCount()) return;
    SetEntryEnabled(row, !EntryEnabled(row));
    InvalidateRow(row);
  };
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnSelectionChanged(); });
}

void ConfigListPage::AddListButtons(const int (&ids)[5], int x, int y) {
  static const wchar_t* const kTexts[] = {L"追加", L"複製", L"削除", L"↑", L"↓"};
  static const int kWidths[] = {36, 36, 36, 20, 20};
  void (ConfigListPage::*const kHandlers[])() = {&ConfigListPage::OnAdd, &ConfigListPage::OnDuplicate,
                                                 &ConfigListPage::OnDelete, &ConfigListPage::OnUp,
                                                 &ConfigListPage::OnDown};
  // The texts, widths and handlers run parallel to ids, so their order must match. With x = 10 the
  // buttons start at 10, 49, 88, 127 and 150.
  for (int k = 0; k < 5; ++k) {
    QPushButton* button = AddButton(ids[k], kTexts[k], x, y, kWidths[k]);
    connect(button, &QPushButton::clicked, this, [this, handler = kHandlers[k]] { (this->*handler)(); });
    x += kWidths[k] + 3;
  }
}

int ConfigListPage::Selected() const { return list_->GetFirstSelected(); }

void ConfigListPage::SelectEntry(int i) {
  // Tests the list's own count, not EntryCount(), so SetCount() has to run before a new entry can
  // be selected.
  if (i < 0 || i >= list_->GetItemCount()) return;
  list_->SelectOnly(i);
}

void ConfigListPage::SetCount() { list_->SetItemCountKeepScroll(EntryCount()); }

void ConfigListPage::InvalidateRow(int i) { list_->RedrawItems(i, i); }

void ConfigListPage::SelectFirstOrNone() {
  // look_ points at the caller's settings object, which therefore has to live at least until this
  // call.
  if (look_ != nullptr) ApplyChannelListLook(*list_, *look_);
  const QScopedValueRollback showing(showing_, true);
  // The list still holds the last run's selection, over the entries copied in for this one: it
  // goes first, so that clearing the controls cannot reach an entry.
  {
    const QSignalBlocker blocker(list_->selectionModel());
    list_->SelectOnly(-1);
    list_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  }
  // The page's windows are new at each run: no text or tick is left from the last one.
  for (QLineEdit* edit : findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) edit->clear();
  for (QCheckBox* check : findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly)) check->setChecked(false);
  SetCount();
  if (EntryCount() > 0) SelectEntry(0);
  // With no entries no selection signal arrives, so this direct call is what disables the entry
  // controls.
  Show(EntryCount() > 0 ? 0 : -1);
}

void ConfigListPage::Show(int i) {
  // The rollback restores the earlier value, not false, so a Show() nested in SelectFirstOrNone
  // does not let Store() write again too early.
  const QScopedValueRollback showing(showing_, true);
  if (i >= 0)
    ShowEntry(i);
  else
    ShowNoEntry();
}

void ConfigListPage::OnSelectionChanged() { Show(Selected()); }

void ConfigListPage::OnAdd() {
  AppendNewEntry();
  SetCount();
  // Going from 0 entries to 1 selects the new entry only if SelectFirstAdded() says so; going from
  // 1 to 2 selects index 1.
  if (SelectFirstAdded() || EntryCount() >= 2) SelectEntry(EntryCount() - 1);
}

void ConfigListPage::OnDuplicate() {
  const int i = Selected();
  if (i < 0 || !DuplicateEntry(i)) return;
  SetCount();
  // Relies on DuplicateEntry having put the copy at the end.
  SelectEntry(EntryCount() - 1);
  list_->viewport()->update();
}

void ConfigListPage::OnDelete() {
  const int i = Selected();
  if (i < 0) return;
  RemoveEntry(i);
  {
    // Nothing moves the selection onto a neighbour while the row goes.
    const QSignalBlocker blocker(list_->selectionModel());
    list_->SelectOnly(-1);
    list_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  }
  SetCount();
  // Index i now belongs to the entry that followed: deleting 1 of 0, 1, 2 selects the former 2.
  // After deleting the last entry nothing is selected.
  if (i < EntryCount()) SelectEntry(i);
  list_->viewport()->update();
  // With signals blocked above, the controls still show the removed entry, and without a new
  // selection nothing else would clear them.
  if (Selected() < 0) Show(-1);
}

void ConfigListPage::OnUp() {
  const int i = Selected();
  if (EntryCount() < 2 || i < 0 || !MoveEntry(i, true)) return;
  // The selection follows the moved entry, so the controls go on editing the same one; the repaint
  // shows the rows' new contents.
  SelectEntry(i - 1);
  list_->viewport()->update();
}

void ConfigListPage::OnDown() {
  const int i = Selected();
  // When MoveEntry refuses, the selection has to stay, or it would pass to a different entry.
  if (EntryCount() < 2 || i < 0 || !MoveEntry(i, false)) return;
  SelectEntry(i + 1);
  list_->viewport()->update();
}
