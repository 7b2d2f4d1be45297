#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <utility>

#include "utl/ITemplateList.h"

namespace utl {

// The row operations of ITemplateList over a container (vector or deque) the owner keeps; a
// concrete list supplies only the cell texts and, when it has one, the check box.
template <class C>
class TemplateList : public ITemplateList {
public:
  using Container = C;
  using Record = typename C::value_type;

  explicit TemplateList(C* container) : container_(container) {}

  int Size() const override { return static_cast<int>(container_->size()); }
  bool Empty() const override { return container_->empty(); }
  void Add() override { container_->push_back(Record()); }

  bool Duplicate(int index) override {
    try {
      if (!Valid(index)) return false;
      // Copied first: growing the container may move the source.
      Record copy = At(index);
      container_->push_back(std::move(copy));
      return true;
    } catch (...) {
      return false;
    }
  }

  bool Remove(int index) override {
    if (!Valid(index)) return false;
    container_->erase(std::next(container_->begin(), index));
    return true;
  }

  bool MoveUp(int index) override {
    try {
      if (!Valid(index) || index < 1) return false;
      std::swap(At(index), At(index - 1));
      return true;
    } catch (...) {
      return false;
    }
  }

  bool MoveDown(int index) override {
    try {
      if (!Valid(index) || index + 1 >= Size()) return false;
      std::swap(At(index), At(index + 1));
      return true;
    } catch (...) {
      return false;
    }
  }

  bool IsChecked(int index) const override {
    try {
      return Valid(index) && IsItemChecked(At(index));
    } catch (...) {
      return false;
    }
  }

  bool ToggleCheck(int index) override {
    try {
      return Valid(index) && ToggleItemCheck(At(index));
    } catch (...) {
      return false;
    }
  }

  std::wstring GetText(int index, int column) const override {
    try {
      return Valid(index) ? GetItemText(At(index), column) : std::wstring();
    } catch (...) {
      return {};
    }
  }

  // Appends copies of the records; then, when keepLast is not 0, drops the oldest until
  // keepLast remain.
  void Append(const C& records, unsigned keepLast) {
    container_->insert(container_->end(), records.begin(), records.end());
    if (keepLast != 0 && container_->size() > keepLast)
      container_->erase(container_->begin(), std::next(container_->begin(), container_->size() - keepLast));
  }

  virtual bool IsItemChecked(const Record&) const { return false; }
  virtual bool ToggleItemCheck(Record&) { return false; }
  virtual std::wstring GetItemText(const Record& record, int column) const = 0;

protected:
  bool Valid(int index) const { return index >= 0 && index < Size(); }
  Record& At(int index) { return container_->at(static_cast<std::size_t>(index)); }
  const Record& At(int index) const { return container_->at(static_cast<std::size_t>(index)); }
  C* Items() const { return container_; }

private:
  C* const container_;
};

}  // namespace utl
