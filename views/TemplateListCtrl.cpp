#include "views/TemplateListCtrl.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>

#include <algorithm>

#include "platform/ui/PlainText.h"

CTemplateListCtrl::CTemplateListCtrl(utl::ITemplateList& list, bool checkColumn, QWidget* parent)
    : QTableView(parent), list_(list), model_(list, checkColumn, this) {
  setModel(&model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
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
  for (const auto& c : columns) headers << qvl::ui::ToQString(c.header);
  model_.SetHeaders(headers);
  for (int i = 0; i < static_cast<int>(columns.size()); ++i)
    setColumnWidth(i, std::max(columns[static_cast<std::size_t>(i)].width, horizontalHeader()->sectionSizeHint(i)));
}

QSize CTemplateListCtrl::sizeHint() const {
  const QSize table = QTableView::sizeHint();
  const int columns = horizontalHeader()->length();
  return {std::max(table.width(), columns + verticalScrollBar()->sizeHint().width() + 2 * frameWidth()), table.height()};
}

void CTemplateListCtrl::Refresh() {
  const int keep = Selected();
  QSignalBlocker quiet(selectionModel());
  model_.Reset();
  if (keep >= 0 && keep < model_.rowCount()) Select(keep);
}

void CTemplateListCtrl::AddItem() {
  list_.Add();
  Refresh();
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
  if (row < model_.rowCount()) Select(row);
  else if (onSelectionChanged) onSelectionChanged(-1);
}

void CTemplateListCtrl::MoveSelectedUp() {
  const int row = Selected();
  if (!list_.MoveUp(row)) return;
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

void CTemplateListCtrl::ClickCheck(int row) { model_.setData(model_.index(row, 0), {}, Qt::CheckStateRole); }
