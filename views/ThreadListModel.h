#pragma once

#include <ctime>
#include <functional>
#include <vector>

#include <QAbstractTableModel>

#include "board/engine/ThreadInfo.h"

// The visible rows of the thread-list window: number, title, responses, momentum, and the
// creation time or the age in days. Titles come from boards and are shown as plain text.
class CThreadListModel : public QAbstractTableModel {
public:
  explicit CThreadListModel(QObject* parent = nullptr);

  std::vector<bbs::ThreadInfo> rows;
  bool datetime = true;
  std::function<std::time_t()> now = [] { return std::time(nullptr); };

  void Reset();
  void Redraw();
  // The text of a cell; empty for a key that is not a time.
  static std::wstring CellText(const bbs::ThreadInfo& thread, int column, bool datetime, std::time_t now);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};
