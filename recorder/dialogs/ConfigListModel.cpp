/*
 * Presents a page's entries as a Qt table without copying them: data() asks the page at each call,
 * and setData() passes a changed tick back to it. Of the entries only their count is cached, so
 * Reset() has to follow a change in their number, while RowChanged() is enough for a change within
 * one row. Column 0 carries the check box and no text.
 */
#include "recorder/dialogs/ConfigListModel.h"

#include <QColor>

#include "platform/ui/PlainText.h"

namespace {

QColor ToColor(qvl::COLORREF c) { return QColor(qvl::GetRValue(c), qvl::GetGValue(c), qvl::GetBValue(c)); }

}  // namespace

// count_ starts at 0, so the model stays empty until the first Reset().
ConfigListModel::ConfigListModel(ConfigListPage& page, std::vector<ConfigListPage::Column> columns, QObject* parent)
    : QAbstractTableModel(parent), page_(page), columns_(std::move(columns)) {}

// Entries have no children, so a valid parent must report no rows.
int ConfigListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }

int ConfigListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ConfigListModel::data(const QModelIndex& index, int role) const {
  // Tests the cached count, so a row that Reset() has not yet announced is not asked of the page.
  if (!index.isValid() || index.row() >= count_) return {};
  const int row = index.row();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      if (index.column() == 0) return {};
      return qvl::ui::ToQString(page_.CellText(row, index.column()));
    case Qt::CheckStateRole:
      if (index.column() != 0) return {};
      return page_.EntryEnabled(row) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(columns_[index.column()].alignment | Qt::AlignVCenter);
    case Qt::ForegroundRole: {
      qvl::COLORREF color = 0;
      if (page_.RowTextColor(row, color)) return ToColor(color);
      return {};
    }
    case Qt::BackgroundRole: {
      qvl::COLORREF color = 0;
      if (page_.RowBackColor(row, color)) return ToColor(color);
      return {};
    }
    default:
      return {};
  }
}

bool ConfigListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Only the tick in column 0 can be edited; false tells the view that nothing was stored.
  if (role != Qt::CheckStateRole || index.column() != 0 || index.row() >= count_) return false;
  // A click on the check box inverts the entry's enabled flag.
  page_.SetEntryEnabled(index.row(), value.toInt() == Qt::Checked);
  RowChanged(index.row());
  return true;
}

Qt::ItemFlags ConfigListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == 0) f |= Qt::ItemIsUserCheckable;
  return f;
}

QVariant ConfigListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns_.size())) return {};
  if (role == Qt::DisplayRole) return qvl::ui::ToQString(columns_[section].caption);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(columns_[section].alignment | Qt::AlignVCenter);
  return {};
}

void ConfigListModel::Reset() {
  // The count may change only between these two calls, so that views drop their old indexes. A
  // reset also clears their selection.
  beginResetModel();
  count_ = page_.EntryCount();
  endResetModel();
}

void ConfigListModel::RowChanged(int row) {
  if (row < 0 || row >= count_) return;
  emit dataChanged(index(row, 0), index(row, static_cast<int>(columns_.size()) - 1));
}
