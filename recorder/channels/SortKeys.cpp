/*
 * Copies the three key arrays under both objects' mutexes, while each object keeps its own mutex.
 */
#include "recorder/channels/SortKeys.h"

SortKeys::SortKeys(const SortKeys& other) { *this = other; }

SortKeys& SortKeys::operator=(const SortKeys& other) {
  if (&other == this) return *this;
  // Locking both in one step avoids a deadlock when two threads copy in opposite directions.
  std::scoped_lock lock(mutex_, other.mutex_);
  target = other.target;
  greater = other.greater;
  toggle = other.toggle;
  return *this;
}
