#pragma once

#include <QAbstractTableModel>

#include <functional>
#include <string>
#include <vector>

// Owner data for a report list: a row count, column headings, and the cell texts asked for
// while painting. Texts are shown as plain text.
class ListTextModel : public QAbstractTableModel {
public:
  using CellText = std::function<std::wstring(int row, int column)>;

  explicit ListTextModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void SetRowCount(int count);
  int InsertColumn(int column, const std::wstring& heading);
  // Every cell's text is asked again.
  void Refresh();

  CellText cellText;

private:
  int rows_ = 0;
  std::vector<std::wstring> headings_;
};
