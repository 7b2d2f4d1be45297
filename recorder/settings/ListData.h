#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "recorder/channels/MenuSortItem.h"

// A lock-guarded list of values (the display templates, the sort menu). Every operation takes the
// recursive lock for its whole duration, so a caller may hold Mutex() around several of them.
// T has an integer `check` and a wide-string `name`.
template <class T>
class ListData {
 public:
  ListData() = default;
  ListData(const ListData&) = delete;
  ListData& operator=(const ListData&) = delete;
  virtual ~ListData() = default;

  std::recursive_mutex& Mutex() const { return mutex_; }

  int GetCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(items_.size());
  }
  bool GetAt(int index, T& out) const {
    std::lock_guard lock(mutex_);
    if (!Valid(index)) return false;
    out = items_[index];
    return true;
  }
  // The sort menu's spelling of GetAt.
  bool GetItem(int index, T* out) const { return out && GetAt(index, *out); }
  // The n-th entry that is checked (for sort entries: and has a key); false when fewer exist.
  bool GetEnabledAt(int n, T& out) const {
    std::lock_guard lock(mutex_);
    for (const T& item : items_) {
      if (!IsOffered(item)) continue;
      if (n-- == 0) {
        out = item;
        return true;
      }
    }
    return false;
  }
  std::vector<T> Items() const {
    std::lock_guard lock(mutex_);
    return items_;
  }

  void Add(const T& item) {
    std::lock_guard lock(mutex_);
    items_.push_back(item);
  }
  // Replaces every element by a copy of the source's, in its order.
  void Assign(const ListData& source) {
    if (&source == this) return;
    std::vector<T> copy = source.Items();
    std::lock_guard lock(mutex_);
    items_ = std::move(copy);
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    items_.clear();
  }
  bool RemoveAt(int index) {
    std::lock_guard lock(mutex_);
    if (!Valid(index)) return false;
    items_.erase(items_.begin() + index);
    return true;
  }
  bool MoveUp(int index) {
    std::lock_guard lock(mutex_);
    if (index <= 0 || !Valid(index)) return false;
    std::swap(items_[index], items_[index - 1]);
    return true;
  }
  bool MoveDown(int index) {
    std::lock_guard lock(mutex_);
    if (!Valid(index) || !Valid(index + 1)) return false;
    std::swap(items_[index], items_[index + 1]);
    return true;
  }
  bool GetCheck(int index, int& out) const {
    std::lock_guard lock(mutex_);
    if (!Valid(index)) return false;
    out = items_[index].check;
    return true;
  }
  bool ToggleCheck(int index) {
    std::lock_guard lock(mutex_);
    if (!Valid(index)) return false;
    items_[index].check = items_[index].check ? 0 : 1;
    return true;
  }
  bool SetName(int index, const std::wstring& name) {
    std::lock_guard lock(mutex_);
    if (!Valid(index)) return false;
    items_[index].name = name;
    return true;
  }

  // Sort-menu setters for key k (0 to 2). SetTarget takes a combo-box index: 0 is "none" (-1).
  bool SetTarget(int k, int index, int value)
    requires std::is_same_v<T, MenuSortItem>
  {
    return SetKey(k, index, &MenuSortItem::targets, value - 1);
  }
  bool SetGreater(int k, int index, int value)
    requires std::is_same_v<T, MenuSortItem>
  {
    return SetKey(k, index, &MenuSortItem::descending, value ? 1 : 0);
  }
  bool SetToggle(int k, int index, int value)
    requires std::is_same_v<T, MenuSortItem>
  {
    return SetKey(k, index, &MenuSortItem::toggle, value ? 1 : 0);
  }

 private:
  bool Valid(int index) const { return index >= 0 && index < static_cast<int>(items_.size()); }

  static bool IsOffered(const T& item) {
    if (!item.check) return false;
    if constexpr (std::is_same_v<T, MenuSortItem>)
      return std::any_of(item.targets.begin(), item.targets.end(), [](int t) { return t != -1; });
    return true;
  }

  template <class Keys>
  bool SetKey(int k, int index, Keys MenuSortItem::*keys, int value) {
    std::lock_guard lock(mutex_);
    if (!Valid(index) || k < 0 || k > 2) return false;
    (items_[index].*keys)[k] = value;
    return true;
  }

  mutable std::recursive_mutex mutex_;
  std::vector<T> items_;
};
