/*
 * Presents the public rows as a six-column Qt table whose cell texts are made on request and not
 * stored. data() hands CellText the row, the datetime switch and the current time, so an age in
 * days is worked out anew at each display request. Code that changes rows or datetime has to call
 * Reset or Redraw itself, since nothing here watches them.
 */
#include "views/ThreadListModel.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/ui/PlainText.h"

namespace {

// Reads the key as decimal seconds since the epoch. The limit of 12 digits keeps value at or below
// 999999999999, well inside long long; an empty key or a character other than 0 to 9 gives no
// time.
std::optional<std::time_t> KeyTime(const std::wstring& key) {
  if (key.empty() || key.size() > 12) return std::nullopt;
  long long value = 0;
  for (wchar_t c : key) {
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + (c - L'0');
  }
  return static_cast<std::time_t>(value);
}

std::wstring Printf(const char* format, auto... values) {
  char buffer[64];
  const int n = std::snprintf(buffer, sizeof buffer, format, values...);
  if (n < 0) return {};
  // snprintf returns the full length even when it cut the text, so the length is capped at 63 to
  // stay inside the buffer.
  return std::wstring(buffer, buffer + std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

}  // namespace

CThreadListModel::CThreadListModel(QObject* parent) : QAbstractTableModel(parent) {}

void CThreadListModel::Reset() {
  beginResetModel();
  endResetModel();
}

void CThreadListModel::Redraw() {
  if (!rows.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  // The title of column 5 depends on datetime, so it is refreshed even when there are no rows.
  emit headerDataChanged(Qt::Horizontal, 5, 5);
}

std::wstring CThreadListModel::CellText(const bbs::ThreadInfo& thread, int column, bool datetime, std::time_t now) {
  switch (column) {
    case 1: return thread.number;
    case 2: return thread.title;
    case 3: return Printf("%d", thread.count);
    case 4: return Printf("%0.1f", thread.momentum);
    case 5: {
      const auto created = KeyTime(thread.key);
      if (!created) return {};
      if (!datetime) {
        // Both as local times, as the days since creation are counted on the local clock.
        std::tm a{}, b{};
        if (!localtime_r(&now, &a) || !localtime_r(&*created, &b)) return {};
        // timegm reads both local times as if they were UTC, which leaves the difference on the
        // local clock: 36 hours give 129600 seconds, shown as 1.50.
        const double seconds = static_cast<double>(timegm(&a) - timegm(&b));
        return Printf("%.2f", seconds / 60 / 60 / 24);
      }
      std::tm t{};
      if (!localtime_r(&*created, &t)) return {};
      // tm_year counts from 1900, so 2024 is held as 124 and shown as 24.
      return Printf("%02d/%02d/%02d ", t.tm_year % 100, t.tm_mon + 1, t.tm_mday) +
             Printf("%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    }
    default: return {};
  }
}

int CThreadListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

int CThreadListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 6; }

QVariant CThreadListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const bbs::ThreadInfo& thread = rows[static_cast<std::size_t>(index.row())];
  if (role == Qt::DisplayRole) return qvl::ui::ToQString(CellText(thread, index.column(), datetime, now()));
  if (role == Qt::ToolTipRole && index.column() == 2) return qvl::ui::ToolTipText(thread.title);
  if (role == Qt::TextAlignmentRole) {
    const bool centre = index.column() == 1 || index.column() == 3 || index.column() == 4;
    return QVariant::fromValue(Qt::Alignment((centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter));
  }
  return {};
}

QVariant CThreadListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case 1: return QStringLiteral("No.");
    case 2: return QStringLiteral("タイトル");
    case 3: return QStringLiteral("レス");
    case 4: return QStringLiteral("勢い");
    case 5: return datetime ? QStringLiteral("since") : QStringLiteral("days");
    default: return QString();
  }
}
