/*
 * Serves a flat table whose cell texts are not stored but fetched through cellText whenever a view
 * asks. Only the row count and the headings live here, and changes to them are announced to the
 * views.
 */
#include "common/controls/ListTextModel.h"

#include <algorithm>

#include "platform/ui/PlainText.h"

int ListTextModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int ListTextModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(headings_.size());
}

QVariant ListTextModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || !cellText) return {};
  return qvl::ui::ToQString(cellText(index.row(), index.column()));
}

QVariant ListTextModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= static_cast<int>(headings_.size()))
    return {};
  return qvl::ui::ToQString(headings_[static_cast<size_t>(section)]);
}

void ListTextModel::SetRowCount(int count) {
  count = std::max(0, count);
  if (count == rows_) {
    // An unchanged count still refreshes, since the texts behind the rows may be different.
    Refresh();
    return;
  }
  if (count > rows_) {
    // Qt expects the first and last new row, both included: growing from 3 to 5 announces 3..4.
    beginInsertRows({}, rows_, count - 1);
    rows_ = count;
    endInsertRows();
  } else {
    beginRemoveRows({}, count, rows_ - 1);
    rows_ = count;
    endRemoveRows();
  }
  Refresh();
}

int ListTextModel::InsertColumn(int column, const std::wstring& heading) {
  // An index outside the range is pulled to the nearest end, so callers should use the returned
  // column.
  column = std::clamp(column, 0, static_cast<int>(headings_.size()));
  beginInsertColumns({}, column, column);
  headings_.insert(headings_.begin() + column, heading);
  endInsertColumns();
  return column;
}

void ListTextModel::Refresh() {
  if (rows_ > 0 && !headings_.empty()) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
}
