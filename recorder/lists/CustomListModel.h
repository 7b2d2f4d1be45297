#pragma once

#include <QAbstractTableModel>

#include <functional>
#include <string>
#include <vector>

namespace qvl::lists {

// The rows of an owner-data list: only a count and the column headings; every text is asked of
// the owner when it is needed, so the list holds no items of its own.
class CustomListModel : public QAbstractTableModel {
 public:
  explicit CustomListModel(QObject* parent = nullptr);

  struct Column {
    std::wstring heading;
    int format = 0;  // 0 left, 1 right, 2 centre
  };

  // The owner's text of a cell (the display text, as LVN_GETDISPINFO answers it).
  std::function<std::wstring(int row, int column)> cellText;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Rows are added or removed at the end only, so selection and scroll position of the rows
  // that stay are kept.
  void SetRowCount(int count);
  int RowCount() const { return rows_; }

  int InsertColumn(int column, Column value);
  bool RemoveColumn(int column);
  void RemoveAllColumns();
  const Column* ColumnAt(int column) const;
  bool SetColumn(int column, Column value);
  int ColumnCount() const { return static_cast<int>(columns_.size()); }

 private:
  int rows_ = 0;
  std::vector<Column> columns_;
};

}  // namespace qvl::lists
