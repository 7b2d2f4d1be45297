#pragma once

#include <mutex>
#include <vector>

#include "recorder/channels/ColumnFormat.h"

// The columns of a list. A column id is the index among the enabled columns; a position is the
// index among all columns.
class ColumnFormatList {
 public:
  ColumnFormatList() = default;
  ColumnFormatList(const ColumnFormatList& other);
  ColumnFormatList& operator=(const ColumnFormatList& other);

  std::recursive_mutex& Mutex() const { return mutex_; }

  int GetCount() const;
  // Appends a copy of the column under the list's lock.
  void Add(const ColumnFormat& column);
  // A copy of the column at a position (among all columns); false outside the list.
  bool GetAt(int position, ColumnFormat& out) const;
  // Replaces the columns by deep copies of the source's, under this list's lock only.
  ColumnFormatList& Assign(const ColumnFormatList& source);
  // A copy of the enabled column with this id; false for a negative id or one past the last.
  bool GetColumn(int columnId, ColumnFormat& out) const;
  // The position of the n-th enabled column; -1 when there are fewer.
  int PositionOfEnabled(int n) const;
  // The first enabled column after the position (from the start for a negative position):
  // copied out, and its position returned; -1 when there is none.
  int GetNextEnabled(int position, ColumnFormat& out) const;
  // The most enabled lines of any column, enabled or not; at least 1.
  int GetMaxLineCount() const;
  // Among the enabled columns, the index of the first one that stretches; -1 when none does.
  int GetStretchColumn() const;
  void Clear();

  // Editing by position, each under the list's lock; false for a position outside the list,
  // which then stays as it was.
  bool SetAt(int position, const ColumnFormat& column);
  bool RemoveAt(int position);
  bool Swap(int a, int b);
  bool MoveUp(int position);
  bool MoveDown(int position);
  // Clears every column's stretch flag, then sets it on that column when on is set; false (with
  // all flags cleared) for a position outside the list.
  bool SetStretchColumn(int position, bool on);

  std::vector<ColumnFormat> columns;

 private:
  mutable std::recursive_mutex mutex_;
};
