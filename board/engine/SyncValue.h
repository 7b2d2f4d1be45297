#pragma once

#include <mutex>
#include <utility>

namespace utl {

// A value behind its own recursive mutex, copied in and out on every access.
template <class T>
class SyncValue {
public:
  SyncValue() = default;
  explicit SyncValue(T value) : value_(std::move(value)) {}
  virtual ~SyncValue() = default;
  SyncValue(const SyncValue&) = delete;
  SyncValue& operator=(const SyncValue&) = delete;

  T Get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }

  void Set(T value) {
    std::lock_guard lock(mutex_);
    value_ = std::move(value);
  }

  std::unique_lock<std::recursive_mutex> Lock() const { return std::unique_lock(mutex_); }

protected:
  mutable std::recursive_mutex mutex_;
  T value_{};
};

}  // namespace utl
