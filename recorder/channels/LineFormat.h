#pragma once

#include <mutex>

#include "recorder/channels/LinePart.h"

// One text line of a list column, in three parts.
class LineFormat {
 public:
  LineFormat() = default;
  LineFormat(const LineFormat& other);
  LineFormat& operator=(const LineFormat& other);

  std::recursive_mutex& Mutex() const { return mutex_; }

  int enable = 0;
  LinePart left;
  LinePart center;
  LinePart right;

 private:
  mutable std::recursive_mutex mutex_;
};
