/*
 * Shows a template list as a table of whole rows and carries out the row commands on it. A command
 * changes the list first, then tells the model, which holds a row count of its own, and sets the
 * selection last. When Select picks a row it silences the selection model and calls
 * onSelectionChanged itself, while a user's choice gets there through the connected signal. Column
 * widths are worked out apart from this, from the declared widths, the captions and the cell
 * texts.
 */
#include "views/TemplateListCtrl.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>

#include <algorithm>

#include "platform/ui/DialogFit.h"
#include "platform/ui/PlainText.h"

// The list is held by reference here and in the model, so it has to outlive the control.
CTemplateListCtrl::CTemplateListCtrl(utl::ITemplateList& list, bool checkColumn, QWidget* parent)
    : QTableView(parent), list_(list), model_(list, checkColumn, this) {
  setModel(&model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // A list of rows, not cells: Tab leaves it for the next control of the dialog.
  setTabKeyNavigation(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  setWordWrap(false);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setStretchLastSection(false);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (onSelectionChanged) onSelectionChanged(Selected());
  });
}

void CTemplateListCtrl::SetColumns(const std::vector<Column>& columns) {
  QStringList headers;
  base_.clear();
  for (const auto& c : columns) {
    headers << qvl::ui::ToQString(c.header);
    base_.push_back(c.width);
  }
  // The captions go in before the fitting, which asks the header how much room they need.
  model_.SetHeaders(headers);
  FitColumnsToTexts();
}

void CTemplateListCtrl::FitColumnsToTexts() {
  const int count = static_cast<int>(base_.size());
  if (count == 0) return;
  std::vector<int> base(base_.size()), wanted(base_.size());
  int baseTotal = 0, wantedTotal = 0;
  for (int i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    base[at] = std::max(base_[at], horizontalHeader()->sectionSizeHint(i));
    wanted[at] = base[at];
    for (int row = 0; row < model_.rowCount(); ++row)
      wanted[at] = std::max(wanted[at], sizeHintForIndex(model_.index(row, i)).width());
    baseTotal += base[at];
    wantedTotal += wanted[at];
  }
  // As wide as the texts where the screen has room beside what the dialog puts round the list;
  // else the widest columns give back first, never below their own width (a cut cell shows its
  // whole text as a tool tip).
  const int budget = std::max(baseTotal, qvl::ui::DialogFit::RoomOnScreen(*this).width() * 3 / 4 -
                                             verticalScrollBar()->sizeHint().width() - 2 * frameWidth());
  const auto widthAt = [&](int level, std::size_t at) { return std::max(base[at], std::min(wanted[at], level)); };
  int level = *std::max_element(wanted.begin(), wanted.end());
  if (wantedTotal > budget) {
    // Searches for the highest level at which the columns fit. Level 0 gives the base widths, and
    // the budget is at least their sum, so there is an answer. With bases 50 and 50, wanted widths
    // 60 and 200 and a budget of 180, the level is 120: the first column keeps its 60 and only the
    // wide one is cut.
    int low = 0, high = level;
    while (low < high) {
      // Rounded up, since with high at low + 1 a mid rounded down would equal low and the loop
      // would not end.
      const int mid = (low + high + 1) / 2;
      int total = 0;
      for (std::size_t at = 0; at < wanted.size(); ++at) total += widthAt(mid, at);
      if (total <= budget) low = mid;
      else high = mid - 1;
    }
    level = low;
  }
  for (int i = 0; i < count; ++i) setColumnWidth(i, widthAt(level, static_cast<std::size_t>(i)));
}

QSize CTemplateListCtrl::sizeHint() const {
  const QSize table = QTableView::sizeHint();
  const int columns = horizontalHeader()->length();
  return {std::max(table.width(), columns + verticalScrollBar()->sizeHint().width() + 2 * frameWidth()), table.height()};
}

void CTemplateListCtrl::Refresh() {
  // Read before the reset, which drops the selection. What is kept is the row number, not the
  // record.
  const int keep = Selected();
  QSignalBlocker quiet(selectionModel());
  model_.Reset();
  if (keep >= 0 && keep < model_.rowCount()) Select(keep);
}

void CTemplateListCtrl::AddItem() {
  list_.Add();
  Refresh();
  // Refresh has put the selection back on the former row; this moves it on to the last one.
  SelectLast();
}

void CTemplateListCtrl::DuplicateSelected() {
  if (!list_.Duplicate(Selected())) return;
  Refresh();
  SelectLast();
}

void CTemplateListCtrl::DeleteSelected() {
  const int row = Selected();
  if (!list_.Remove(row)) return;
  {
    QSignalBlocker quiet(selectionModel());
    model_.Reset();
  }
  // The same number now names the record after the removed one. Of three rows, deleting row 1
  // selects row 1 again; deleting row 2 leaves two rows, so nothing is selected and -1 is
  // reported.
  if (row < model_.rowCount()) Select(row);
  else if (onSelectionChanged) onSelectionChanged(-1);
}

void CTemplateListCtrl::MoveSelectedUp() {
  const int row = Selected();
  if (!list_.MoveUp(row)) return;
  // The row count is unchanged, so redrawing the two rows is enough and no reset is needed.
  model_.RowChanged(row);
  model_.RowChanged(row - 1);
  Select(row - 1);
}

void CTemplateListCtrl::MoveSelectedDown() {
  const int row = Selected();
  if (!list_.MoveDown(row)) return;
  model_.RowChanged(row);
  model_.RowChanged(row + 1);
  Select(row + 1);
}

void CTemplateListCtrl::SelectLast() { Select(model_.rowCount() - 1); }

void CTemplateListCtrl::ResetToFirst() {
  {
    QSignalBlocker quiet(selectionModel());
    model_.Reset();
  }
  // The texts are measured again only here and in SetColumns; the other commands leave the widths
  // alone. On an empty list, Select(0) reports -1.
  FitColumnsToTexts();
  Select(0);
}

bool CTemplateListCtrl::IsFollowingEnd() const {
  return model_.rowCount() == 0 || Selected() == model_.rowCount() - 1;
}

int CTemplateListCtrl::Selected() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

void CTemplateListCtrl::Select(int row) {
  if (row < 0 || row >= model_.rowCount()) {
    selectionModel()->clearSelection();
    if (onSelectionChanged) onSelectionChanged(-1);
    return;
  }
  const QModelIndex index = model_.index(row, 0);
  {
    QSignalBlocker quiet(selectionModel());
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  scrollTo(index);
  // The view repaints on the selection signal, which was just held back, so the repaint is asked
  // for here.
  viewport()->update();
  if (onSelectionChanged) onSelectionChanged(row);
}

void CTemplateListCtrl::RedrawRow(int row) { model_.RowChanged(row); }

QString CTemplateListCtrl::CellText(int row, int column) const {
  return model_.data(model_.index(row, column), Qt::DisplayRole).toString();
}

bool CTemplateListCtrl::CellChecked(int row) const {
  return model_.data(model_.index(row, 0), Qt::CheckStateRole).toInt() == Qt::Checked;
}

// The value is left empty because the model toggles the box and does not read it.
void CTemplateListCtrl::ClickCheck(int row) { model_.setData(model_.index(row, 0), {}, Qt::CheckStateRole); }
