/*
 * Guards one column and its lines with a recursive mutex and hands lines out as copies, so a
 * caller never holds a reference into the vector from these methods. Where a line's own flag is
 * read, the column is locked first and the line second. The data members are public, so code that
 * touches them directly has to take Mutex() itself.
 */
#include "recorder/channels/ColumnFormat.h"

#include <algorithm>
#include <new>

// A mutex cannot be copied, so the new column starts with its own and takes the values by
// assignment, which locks the source.
ColumnFormat::ColumnFormat(const ColumnFormat& other) { *this = other; }

ColumnFormat& ColumnFormat::operator=(const ColumnFormat& other) {
  if (&other == this) return *this;
  // Taking both mutexes in one scoped_lock avoids a deadlock when two threads assign a pair of
  // columns to each other.
  std::scoped_lock lock(mutex_, other.mutex_);
  enable = other.enable;
  title = other.title;
  hint = other.hint;
  width = other.width;
  stretch = other.stretch;
  sortKeys = other.sortKeys;
  line = other.line;
  return *this;
}

int ColumnFormat::GetLineCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(line.size());
}

int ColumnFormat::GetEnabledLineCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(line.begin(), line.end(), [](const LineFormat& l) {
    std::lock_guard lineLock(l.Mutex());
    return l.enable != 0;
  }));
}

bool ColumnFormat::GetLine(int index, LineFormat& out) const {
  std::lock_guard lock(mutex_);
  if (index < 0 || index >= static_cast<int>(line.size())) return false;
  out = line[static_cast<size_t>(index)];
  return true;
}

int ColumnFormat::AddLine(const LineFormat& newLine) {
  std::lock_guard lock(mutex_);
  // Only running out of memory is turned into 0, with the lines unchanged; another exception from
  // the copy reaches the caller.
  try {
    line.push_back(newLine);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

void ColumnFormat::ClearLines() {
  std::lock_guard lock(mutex_);
  line.clear();
}

int ColumnFormat::GetNextEnabledLine(int position, LineFormat& out) const {
  std::lock_guard lock(mutex_);
  // The search starts one past the position: -1 starts at 0 and 2 starts at 3. Passing each
  // returned index back in therefore visits the enabled lines in order.
  for (size_t i = position < 0 ? 0 : static_cast<size_t>(position) + 1; i < line.size(); ++i) {
    std::lock_guard lineLock(line[i].Mutex());
    if (line[i].enable != 0) {
      out = line[i];
      return static_cast<int>(i);
    }
  }
  return -1;
}

void ColumnFormat::InitNew(const SortKeys& keys) {
  std::lock_guard lock(mutex_);
  enable = 1;
  title.clear();
  hint.clear();
  width = 50;
  stretch = 0;
  sortKeys = keys;
  line.clear();
}

bool ColumnFormat::SetLine(int index, const LineFormat& newLine) {
  std::lock_guard lock(mutex_);
  if (index < 0 || index >= static_cast<int>(line.size())) return false;
  line[static_cast<size_t>(index)] = newLine;
  return true;
}

bool ColumnFormat::RemoveLine(int index) {
  std::lock_guard lock(mutex_);
  if (index < 0 || index >= static_cast<int>(line.size())) return false;
  line.erase(line.begin() + index);
  return true;
}

bool ColumnFormat::SwapLines(int a, int b) {
  std::lock_guard lock(mutex_);
  const int count = static_cast<int>(line.size());
  if (a < 0 || a >= count || b < 0 || b >= count) return false;
  std::swap(line[static_cast<size_t>(a)], line[static_cast<size_t>(b)]);
  return true;
}

// Index 0 has nothing above it; SwapLines rejects an index past the end.
bool ColumnFormat::MoveLineUp(int index) { return index > 0 && SwapLines(index, index - 1); }

// Moving the last of 4 lines down asks for a swap of 3 and 4, which SwapLines refuses because 4 is
// out of range.
bool ColumnFormat::MoveLineDown(int index) { return index >= 0 && SwapLines(index, index + 1); }
