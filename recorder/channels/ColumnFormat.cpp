#include "recorder/channels/ColumnFormat.h"

#include <algorithm>
#include <new>

ColumnFormat::ColumnFormat(const ColumnFormat& other) { *this = other; }

ColumnFormat& ColumnFormat::operator=(const ColumnFormat& other) {
  if (&other == this) return *this;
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
  for (size_t i = position < 0 ? 0 : static_cast<size_t>(position) + 1; i < line.size(); ++i) {
    std::lock_guard lineLock(line[i].Mutex());
    if (line[i].enable != 0) {
      out = line[i];
      return static_cast<int>(i);
    }
  }
  return -1;
}
