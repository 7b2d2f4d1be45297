#pragma once

#include <QAbstractTableModel>

#include <vector>

#include "recorder/dialogs/ConfigListPage.h"

// The owner-data model of an option page's list: every cell is asked of the page when drawn.
class ConfigListModel : public QAbstractTableModel {
public:
  ConfigListModel(ConfigListPage& page, std::vector<ConfigListPage::Column> columns, QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The page's count changed.
  void Reset();
  void RowChanged(int row);

private:
  ConfigListPage& page_;
  std::vector<ConfigListPage::Column> columns_;
  int count_ = 0;
};
