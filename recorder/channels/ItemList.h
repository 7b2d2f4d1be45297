#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The shape of the recorder's settings-held lists (YPs, players, tools): an ordered sequence
// of shared items behind one recursive mutex that guards the sequence and every field. Every
// operation takes the mutex for its own duration; a caller may hold it across several calls.
template <class Item>
class ItemList {
 public:
  ItemList() = default;
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;

  std::recursive_mutex& Mutex() const { return mutex_; }

  int GetCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(items_.size());
  }

  bool IsValidIndex(int index) const {
    std::lock_guard lock(mutex_);
    return index >= 0 && index < static_cast<int>(items_.size());
  }

  // Appends a copy of the item at the end, not next to it.
  bool Duplicate(int index) {
    std::lock_guard lock(mutex_);
    if (!IsValidIndex(index)) return false;
    items_.push_back(std::make_shared<Item>(*items_[index]));
    return true;
  }

  bool Remove(int index) {
    std::lock_guard lock(mutex_);
    if (!IsValidIndex(index)) return false;
    items_.erase(items_.begin() + index);
    return true;
  }

  bool MoveUp(int index) {
    std::lock_guard lock(mutex_);
    if (!IsValidIndex(index) || index == 0) return false;
    std::swap(items_[index], items_[index - 1]);
    return true;
  }

  bool MoveDown(int index) {
    std::lock_guard lock(mutex_);
    if (!IsValidIndex(index) || index + 1 >= static_cast<int>(items_.size())) return false;
    std::swap(items_[index], items_[index + 1]);
    return true;
  }

  // Replaces every item by copies of the source's items, in the source's order.
  void CopyFrom(const ItemList& source) {
    if (&source == this) return;
    std::scoped_lock lock(mutex_, source.mutex_);
    items_.clear();
    items_.reserve(source.items_.size());
    for (const auto& item : source.items_) items_.push_back(std::make_shared<Item>(*item));
  }

 protected:
  void Append(Item item) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::make_shared<Item>(std::move(item)));
  }

  template <class Value>
  Value Get(int index, Value Item::*field, Value fallback) const {
    std::lock_guard lock(mutex_);
    return IsValidIndex(index) ? (*items_[index]).*field : fallback;
  }

  template <class Value, class From>
  bool Set(int index, Value Item::*field, From&& value) {
    std::lock_guard lock(mutex_);
    if (!IsValidIndex(index)) return false;
    (*items_[index]).*field = Value(std::forward<From>(value));
    return true;
  }

  bool GetText(int index, std::wstring Item::*field, std::wstring& out) const {
    std::lock_guard lock(mutex_);
    if (!IsValidIndex(index)) return false;
    out = (*items_[index]).*field;
    return true;
  }

  std::vector<std::shared_ptr<Item>> items_;
  mutable std::recursive_mutex mutex_;
};
