#pragma once

#include <mutex>
#include <string>

#include "platform/types/WinTypes.h"

// One of the three parts (left, centre, right) of a text line of a list column. The field
// names are the keys the display settings store them under.
class LinePart {
 public:
  LinePart() = default;
  LinePart(const LinePart& other);
  LinePart& operator=(const LinePart& other);

  std::recursive_mutex& Mutex() const { return mutex_; }

  std::wstring format;  // list-line template
  int small = 0;
  int bold = 0;
  int link = 0;
  int enableText = 0;     // draw in the colour text
  qvl::COLORREF text = 0;

 private:
  mutable std::recursive_mutex mutex_;
};
