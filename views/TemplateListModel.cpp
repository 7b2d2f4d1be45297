/*
 * Presents a template list to a Qt view, keeping the captions and the row count but no record.
 * Texts and check marks are read from the list at each request, so a changed record needs only
 * RowChanged, while added or removed ones need Reset. A click on a check box comes in through
 * setData, which changes the list and has the row redrawn.
 */
#include "views/TemplateListModel.h"

#include "platform/ui/PlainText.h"

CTemplateListModel::CTemplateListModel(utl::ITemplateList& list, bool checkColumn, QObject* parent)
    : QAbstractTableModel(parent), list_(list), checkColumn_(checkColumn), rows_(list.Size()) {}

void CTemplateListModel::SetHeaders(QStringList headers) {
  beginResetModel();
  headers_ = std::move(headers);
  // The captions decide the column count, so new ones take a full reset, and the rows are counted
  // again with it.
  rows_ = list_.Size();
  endResetModel();
}

void CTemplateListModel::Reset() {
  beginResetModel();
  rows_ = list_.Size();
  endResetModel();
}

void CTemplateListModel::RowChanged(int row) {
  if (row < 0 || row >= rows_) return;
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// Items of a table have no children, so a valid parent gets 0.
int CTemplateListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int CTemplateListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant CTemplateListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole) return qvl::ui::ToQString(list_.GetText(index.row(), index.column()));
  if (role == Qt::ToolTipRole) {
    const std::wstring text = list_.GetText(index.row(), index.column());
    return text.empty() ? QVariant() : QVariant(qvl::ui::ToolTipText(text));
  }
  if (role == Qt::CheckStateRole && checkColumn_ && index.column() == 0)
    return list_.IsChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
  return {};
}

bool CTemplateListModel::setData(const QModelIndex& index, const QVariant&, int role) {
  // The value passed in is ignored: a call flips the present state, so two calls cancel out.
  if (role != Qt::CheckStateRole || !checkColumn_ || index.column() != 0) return false;
  list_.ToggleCheck(index.row());
  RowChanged(index.row());
  return true;
}

Qt::ItemFlags CTemplateListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Without this flag the view's delegate would not turn a click on the box into a setData call.
  if (checkColumn_ && index.column() == 0) f |= Qt::ItemIsUserCheckable;
  return f;
}

QVariant CTemplateListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headers_.size()) return {};
  return headers_[section];
}
