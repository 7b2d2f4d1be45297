/*
 * Copies a line's enable value and three parts with both lines locked; the copy constructor
 * assigns onto defaults.
 */
#include "recorder/channels/LineFormat.h"

LineFormat::LineFormat(const LineFormat& other) { *this = other; }

LineFormat& LineFormat::operator=(const LineFormat& other) {
  if (&other == this) return *this;
  std::scoped_lock lock(mutex_, other.mutex_);
  enable = other.enable;
  left = other.left;  // each part under its own lock
  center = other.center;
  right = other.right;
  return *this;
}
