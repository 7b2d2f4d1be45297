#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "recorder/channels/LineFormat.h"
#include "recorder/channels/SortKeys.h"

// One column of the channel list: header, hint template, width, sort keys and its lines.
class ColumnFormat {
 public:
  ColumnFormat() = default;
  ColumnFormat(const ColumnFormat& other);
  ColumnFormat& operator=(const ColumnFormat& other);

  std::recursive_mutex& Mutex() const { return mutex_; }

  int GetLineCount() const;
  int GetEnabledLineCount() const;
  // A copy of the line; false when the index is out of range.
  bool GetLine(int index, LineFormat& out) const;
  // Appends a copy of the line under the column's lock; 1, or 0 when the append failed.
  int AddLine(const LineFormat& line);
  void ClearLines();
  // A new column: shown, no title or hint, 50 pixels, not stretching, those keys, no lines.
  void InitNew(const SortKeys& keys);
  // Editing the lines by index, under the column's lock; false outside the lines.
  bool SetLine(int index, const LineFormat& newLine);
  bool RemoveLine(int index);
  bool SwapLines(int a, int b);
  bool MoveLineUp(int index);
  bool MoveLineDown(int index);
  // The first enabled line after the position (from the start for a negative position):
  // copied out, and its position returned; -1 when there is none.
  int GetNextEnabledLine(int position, LineFormat& out) const;

  int enable = 0;
  std::wstring title;
  std::wstring hint;  // list-line template of the hint text
  int width = 0;
  int stretch = 0;
  SortKeys sortKeys;
  std::vector<LineFormat> line;

 private:
  mutable std::recursive_mutex mutex_;
};
