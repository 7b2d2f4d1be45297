#pragma once

#include <optional>
#include <utility>

#include "board/engine/SyncValue.h"

namespace utl {

// A value that may be absent, behind its own recursive mutex.
template <class T>
class SyncOptional : public SyncValue<std::optional<T>> {
  using Base = SyncValue<std::optional<T>>;

public:
  using Base::Get;

  // Copies a present value into out; an absent value leaves out untouched.
  bool Get(T& out) const {
    std::lock_guard lock(this->mutex_);
    if (!this->value_) return false;
    out = *this->value_;
    return true;
  }

  void Set(T value) {
    std::lock_guard lock(this->mutex_);
    this->value_ = std::move(value);
  }

  void Reset() {
    std::lock_guard lock(this->mutex_);
    this->value_.reset();
  }

  bool HasValue() const {
    std::lock_guard lock(this->mutex_);
    return this->value_.has_value();
  }
};

}  // namespace utl
