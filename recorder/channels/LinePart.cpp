/*
 * Copies the six fields under both parts' mutexes, which scoped_lock takes without deadlock when
 * two threads assign crosswise.
 */
#include "recorder/channels/LinePart.h"

LinePart::LinePart(const LinePart& other) { *this = other; }

LinePart& LinePart::operator=(const LinePart& other) {
  if (&other == this) return *this;
  std::scoped_lock lock(mutex_, other.mutex_);
  format = other.format;
  small = other.small;
  bold = other.bold;
  link = other.link;
  enableText = other.enableText;
  text = other.text;
  return *this;
}
