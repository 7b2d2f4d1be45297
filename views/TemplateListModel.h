#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include "utl/ITemplateList.h"

// The rows of an ITemplateList for a list view. The row count is taken only at Reset, as a
// virtual list view holds its item count until it is told the list changed.
class CTemplateListModel : public QAbstractTableModel {
public:
  CTemplateListModel(utl::ITemplateList& list, bool checkColumn, QObject* parent = nullptr);

  void SetHeaders(QStringList headers);
  void Reset();
  void RowChanged(int row);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  utl::ITemplateList& list_;
  const bool checkColumn_;
  QStringList headers_;
  int rows_ = 0;
};
