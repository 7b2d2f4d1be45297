/*
 * Keeps the columns in display order and translates between positions, which count all columns,
 * and ids, which count only enabled ones. PositionOfEnabled does the id lookup and GetColumn
 * builds on it. The list's recursive mutex is taken first, then a column's, so code that needs
 * both must keep that order. Hiding or showing a column changes the ids of the enabled columns
 * after it, while positions change only when columns are added, removed or swapped.
 */
#include "recorder/channels/ColumnFormatList.h"

#include <algorithm>

namespace {

// Reads the flag under the column's own lock and lets it go on return; the callers hold the list's
// lock.
bool IsEnabled(const ColumnFormat& column) {
  std::lock_guard lock(column.Mutex());
  return column.enable != 0;
}

}  // namespace

ColumnFormatList::ColumnFormatList(const ColumnFormatList& other) { *this = other; }

ColumnFormatList& ColumnFormatList::operator=(const ColumnFormatList& other) {
  if (&other == this) return *this;
  std::scoped_lock lock(mutex_, other.mutex_);
  columns = other.columns;
  return *this;
}

int ColumnFormatList::GetCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(columns.size());
}

void ColumnFormatList::Add(const ColumnFormat& column) {
  std::lock_guard lock(mutex_);
  columns.push_back(column);
}

bool ColumnFormatList::GetAt(int position, ColumnFormat& out) const {
  std::lock_guard lock(mutex_);
  if (position < 0 || position >= static_cast<int>(columns.size())) return false;
  out = columns[static_cast<size_t>(position)];
  return true;
}

ColumnFormatList& ColumnFormatList::Assign(const ColumnFormatList& source) {
  if (&source == this) return *this;
  // The source's list lock is not taken, so the caller must keep its columns from being added or
  // removed meanwhile. Copying before this list is locked also means that a failed copy leaves the
  // old columns in place.
  std::vector<ColumnFormat> copy = source.columns;
  std::lock_guard lock(mutex_);
  columns = std::move(copy);
  return *this;
}

int ColumnFormatList::PositionOfEnabled(int n) const {
  std::lock_guard lock(mutex_);
  if (n < 0) return -1;
  for (size_t i = 0; i < columns.size(); ++i) {
    // The count goes down only at enabled columns, because a hidden one ends the test before n--.
    // With shown, hidden, shown and n = 1, position 0 lowers n to 0, position 1 is skipped and
    // position 2 is returned.
    if (IsEnabled(columns[i]) && n-- == 0) return static_cast<int>(i);
  }
  return -1;
}

bool ColumnFormatList::GetColumn(int columnId, ColumnFormat& out) const {
  std::lock_guard lock(mutex_);
  // The lock taken above is held across this nested call, which the recursive mutex allows, so the
  // position still fits when the column is copied.
  const int position = PositionOfEnabled(columnId);
  if (position < 0) return false;
  out = columns[static_cast<size_t>(position)];
  return true;
}

int ColumnFormatList::GetNextEnabled(int position, ColumnFormat& out) const {
  std::lock_guard lock(mutex_);
  for (size_t i = position < 0 ? 0 : static_cast<size_t>(position) + 1; i < columns.size(); ++i) {
    if (IsEnabled(columns[i])) {
      out = columns[i];
      return static_cast<int>(i);
    }
  }
  return -1;
}

int ColumnFormatList::GetMaxLineCount() const {
  std::lock_guard lock(mutex_);
  int most = 1;
  for (const auto& column : columns) most = std::max(most, column.GetEnabledLineCount());
  return most;
}

int ColumnFormatList::GetStretchColumn() const {
  std::lock_guard lock(mutex_);
  // Hidden columns do not raise the id: for hidden, shown, shown and stretching, the result is 1
  // although the position is 2.
  int id = 0;
  for (const auto& column : columns) {
    if (!IsEnabled(column)) continue;
    std::lock_guard columnLock(column.Mutex());
    if (column.stretch != 0) return id;
    ++id;
  }
  return -1;
}

void ColumnFormatList::Clear() {
  std::lock_guard lock(mutex_);
  columns.clear();
}

bool ColumnFormatList::SetAt(int position, const ColumnFormat& column) {
  std::lock_guard lock(mutex_);
  if (position < 0 || position >= static_cast<int>(columns.size())) return false;
  columns[static_cast<size_t>(position)] = column;
  return true;
}

bool ColumnFormatList::RemoveAt(int position) {
  std::lock_guard lock(mutex_);
  if (position < 0 || position >= static_cast<int>(columns.size())) return false;
  columns.erase(columns.begin() + position);
  return true;
}

bool ColumnFormatList::Swap(int a, int b) {
  std::lock_guard lock(mutex_);
  const int count = static_cast<int>(columns.size());
  if (a < 0 || a >= count || b < 0 || b >= count) return false;
  // ColumnFormat has copy operations but no move, so this swap copies whole columns, lines
  // included.
  std::swap(columns[static_cast<size_t>(a)], columns[static_cast<size_t>(b)]);
  return true;
}

// Only the first position needs a test here; Swap checks the rest against the count.
bool ColumnFormatList::MoveUp(int position) { return position > 0 && Swap(position, position - 1); }

bool ColumnFormatList::MoveDown(int position) { return position >= 0 && Swap(position, position + 1); }

bool ColumnFormatList::SetStretchColumn(int position, bool on) {
  std::lock_guard lock(mutex_);
  // All flags go first, so at most one column stretches afterwards. With on false, a valid
  // position still returns true and leaves none stretching.
  for (auto& column : columns) {
    std::lock_guard columnLock(column.Mutex());
    column.stretch = 0;
  }
  if (position < 0 || position >= static_cast<int>(columns.size())) return false;
  if (on) columns[static_cast<size_t>(position)].stretch = 1;
  return true;
}
