#pragma once

#include <array>
#include <mutex>

// The three sort keys a list column stands for (stored as "-1,-1,-1" and so on).
class SortKeys {
 public:
  SortKeys() = default;
  SortKeys(const SortKeys& other);
  SortKeys& operator=(const SortKeys& other);

  std::recursive_mutex& Mutex() const { return mutex_; }

  std::array<int, 3> target = {-1, -1, -1};
  std::array<int, 3> greater = {0, 0, 0};
  std::array<int, 3> toggle = {1, 1, 1};

 private:
  mutable std::recursive_mutex mutex_;
};
