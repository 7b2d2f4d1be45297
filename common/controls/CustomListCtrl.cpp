/*
 * Adapts a tree view to a flat, single-selection report list whose rows come from a text model.
 * Changes of size or item count update the scroll bar, and a resize also refits the stretch
 * column; both do nothing while stretchColumn is negative. Mouse moves go to the base view until a
 * left drag passes the start distance. From then on this class chooses the selected row itself,
 * until the drag ends.
 */
#include "common/controls/CustomListCtrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "common/controls/ListTextModel.h"
#include "common/controls/PaintUtility.h"

CCustomListCtrl::CCustomListCtrl(QWidget* parent) : QTreeView(parent), model_(new ListTextModel(this)) {
  setModel(model_);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setIndentation(0);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setAutoScroll(false);  // the drag selection steps by itself
  header()->setStretchLastSection(false);
  header()->setMinimumSectionSize(0);
  header()->setSectionsClickable(false);
}

int CCustomListCtrl::InsertColumn(int column, const std::wstring& heading, int width) {
  const int at = model_->InsertColumn(column, heading);
  // The width goes to the index the model reports, which need not be the one asked for.
  header()->resizeSection(at, std::max(0, width));
  return at;
}

int CCustomListCtrl::GetColumnCount() const { return header()->count(); }

int CCustomListCtrl::GetColumnWidth(int column) const { return header()->sectionSize(column); }

void CCustomListCtrl::SetColumnWidth(int column, int width) {
  if (column >= 0 && column < GetColumnCount()) header()->resizeSection(column, std::max(0, width));
}

void CCustomListCtrl::SetItemCount(int count) {
  model_->SetRowCount(count);
  UpdateScrollBar();
}

int CCustomListCtrl::GetItemCount() const { return model_->rowCount(); }

int CCustomListCtrl::GetCountPerPage() const {
  // The hint is -1 when there is no row 0, so the font height stands in, at least 1 to keep the
  // division valid. Only whole rows count: a viewport 200 high with rows of 18 gives 11.
  int height = sizeHintForRow(0);
  if (height <= 0) height = std::max(1, fontMetrics().height());
  return viewport()->height() / height;
}

int CCustomListCtrl::GetSelectedRow() const {
  const auto rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

void CCustomListCtrl::SelectRow(int row) {
  if (row < 0 || row >= GetItemCount()) {
    selectionModel()->clearSelection();
    return;
  }
  const QModelIndex index = model_->index(row, 0);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(index);
}

void CCustomListCtrl::UpdateScrollBar() {
  if (stretchColumn < 0) return;
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With room for 11 rows, 11 items leave the bar disabled and 12 enable it.
  verticalScrollBar()->setEnabled(GetCountPerPage() < GetItemCount());
}

void CCustomListCtrl::FitStretchColumn() {
  if (stretchColumn < 0) return;
  // The bar comes first because showing it narrows the viewport that is measured below.
  UpdateScrollBar();
  const int columns = GetColumnCount();
  if (stretchColumn >= columns) return;
  int others = 0;
  for (int column = 0; column < columns; ++column) {
    if (column != stretchColumn) others += GetColumnWidth(column);
  }
  // A viewport of 300 with 220 taken by the others leaves 80; with 320 taken the column shrinks to
  // 0.
  header()->resizeSection(stretchColumn, std::max(0, viewport()->width() - others));
}

void CCustomListCtrl::resizeEvent(QResizeEvent* event) {
  QTreeView::resizeEvent(event);
  FitStretchColumn();
}

bool CCustomListCtrl::viewportEvent(QEvent* event) {
  const bool handled = QTreeView::viewportEvent(event);
  // Qt enables the bar again whenever its range changes.
  if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) UpdateScrollBar();
  return handled;
}

void CCustomListCtrl::mousePressEvent(QMouseEvent* event) {
  QTreeView::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) pressPoint_ = event->position().toPoint();
}

// Moves the selection while the drag is outside the list. SelectRow also makes the target the
// current row, so the next mouse move steps on from there.
void CCustomListCtrl::StepSelection(int focused, int to) {
  selectionModel()->select(model_->index(focused, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  SelectRow(to);
}

void CCustomListCtrl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (!dragging_) {
    QTreeView::mouseMoveEvent(event);
    if (event->buttons() == Qt::LeftButton &&
        (point - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
      dragging_ = true;  // the press grabbed the mouse already
    }
    return;
  }
  // Ends the drag when another button joins, the left one is up, or Shift or Ctrl is held. The
  // press point is kept, so a later move with only the left button down can start it again.
  if (event->buttons() != Qt::LeftButton || (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
    dragging_ = false;
    return;
  }
  // The point is in the viewport's coordinates: above 0 is the header or above the list.
  const QModelIndex index = indexAt(point);
  // -1 rules out both stepping branches. Otherwise each move event outside steps one row, such as
  // 5 to 4 above the list, and stops at the first or last row.
  const int focused = currentIndex().isValid() ? currentIndex().row() : -1;
  // A point beside the list selects nothing, even where a row lies at its height.
  if (index.isValid() && viewport()->rect().contains(point)) {
    SelectRow(index.row());
  } else if (point.y() < 0 && focused > 0) {
    StepSelection(focused, focused - 1);
  } else if (point.y() >= viewport()->height() && focused >= 0 && focused + 1 < GetItemCount()) {
    StepSelection(focused, focused + 1);
  }
  viewport()->repaint();
}

void CCustomListCtrl::mouseReleaseEvent(QMouseEvent* event) {
  dragging_ = false;
  QTreeView::mouseReleaseEvent(event);
}

void CCustomListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (!striped) {
    QTreeView::drawRow(painter, option, index);
    return;
  }
  QStyleOptionViewItem striping(option);
  const QColor back = index.row() % 2 == 0 ? utl::ToQColor(kStripeColor) : QColor(Qt::white);
  painter->fillRect(option.rect, back);
  // Both base colours get the stripe, so cells the base view paints match the fill whichever of
  // the two it uses.
  striping.palette.setColor(QPalette::Base, back);
  striping.palette.setColor(QPalette::AlternateBase, back);
  striping.palette.setColor(QPalette::Text, Qt::black);
  QTreeView::drawRow(painter, striping, index);
}
