#pragma once

// The user's click on a thread list's row, as the thread is chosen from it.
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <string>

#include "views/ThreadDlg.h"

// Clicks the row of the thread with the key; false when the list does not show it.
inline bool ClickThreadRow(CThreadDlg& list, const std::wstring& key) {
  const auto& rows = list.VisibleRows();
  const auto row = std::find_if(rows.begin(), rows.end(), [&](const bbs::ThreadInfo& t) { return t.key == key; });
  if (row == rows.end()) return false;
  QTableView& table = list.ListView();
  for (int column = 0; column < table.model()->columnCount(); ++column) {
    const QRect rect = table.visualRect(table.model()->index(static_cast<int>(row - rows.begin()), column));
    if (rect.width() <= 0 || rect.height() <= 0) continue;
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    return true;
  }
  return false;
}
