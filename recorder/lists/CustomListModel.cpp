/*
 * Presents an owner-data list to Qt views as a flat table. The model stores a row count and the
 * column records, and a view's request for a cell text goes through data to the cellText callback
 * on the spot. Changes to the row count or the set of columns are bracketed by Qt's begin and end
 * calls, so attached views stay in step.
 */
#include "recorder/lists/CustomListModel.h"

#include <algorithm>

#include "platform/ui/PlainText.h"

namespace qvl::lists {

CustomListModel::CustomListModel(QObject* parent) : QAbstractTableModel(parent) {}

int CustomListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int CustomListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

namespace {
// Formats other than 1 and 2, including out-of-range ones, fall back to left.
Qt::Alignment AlignmentOf(int format) {
  switch (format) {
    case 1:
      return Qt::AlignRight | Qt::AlignVCenter;
    case 2:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}
}  // namespace

QVariant CustomListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_ || index.column() >= ColumnCount()) return {};
  if (role == Qt::DisplayRole && cellText) return qvl::ui::ToQString(cellText(index.row(), index.column()));
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(AlignmentOf(columns_[index.column()].format));
  return {};
}

QVariant CustomListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount()) return {};
  if (role == Qt::DisplayRole) return qvl::ui::ToQString(columns_[section].heading);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(AlignmentOf(columns_[section].format));
  return {};
}

Qt::ItemFlags CustomListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void CustomListModel::SetRowCount(int count) {
  count = std::max(0, count);
  // Growing from 5 to 8 announces rows 5..7 before rows_ changes, and shrinking back removes 5..7.
  // An equal count sends no signal, so changed texts in the same rows are not announced here.
  if (count > rows_) {
    beginInsertRows({}, rows_, count - 1);
    rows_ = count;
    endInsertRows();
  } else if (count < rows_) {
    beginRemoveRows({}, count, rows_ - 1);
    rows_ = count;
    endRemoveRows();
  }
}

int CustomListModel::InsertColumn(int column, Column value) {
  // With 3 columns, 10 is clamped to 3 and appends, while -1 becomes 0; the caller gets the index
  // really used.
  column = std::clamp(column, 0, ColumnCount());
  beginInsertColumns({}, column, column);
  columns_.insert(columns_.begin() + column, std::move(value));
  endInsertColumns();
  return column;
}

bool CustomListModel::RemoveColumn(int column) {
  if (column < 0 || column >= ColumnCount()) return false;
  beginRemoveColumns({}, column, column);
  columns_.erase(columns_.begin() + column);
  endRemoveColumns();
  return true;
}

void CustomListModel::RemoveAllColumns() {
  // An empty table would announce the range 0..-1, which Qt does not accept.
  if (columns_.empty()) return;
  beginRemoveColumns({}, 0, ColumnCount() - 1);
  columns_.clear();
  endRemoveColumns();
}

// The pointer goes into columns_ and is stale once a column is inserted or removed.
const CustomListModel::Column* CustomListModel::ColumnAt(int column) const {
  if (column < 0 || column >= ColumnCount()) return nullptr;
  return &columns_[static_cast<size_t>(column)];
}

bool CustomListModel::SetColumn(int column, Column value) {
  if (column < 0 || column >= ColumnCount()) return false;
  columns_[static_cast<size_t>(column)] = std::move(value);
  emit headerDataChanged(Qt::Horizontal, column, column);
  return true;
}

}  // namespace qvl::lists
