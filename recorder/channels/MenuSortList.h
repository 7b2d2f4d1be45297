#pragma once

#include <array>
#include <mutex>
#include <string>
#include <vector>

// One entry of the sort menus: three sort keys (column kinds, -1 for none) applied in stored
// order, so the third is the primary one. Stored as an "item" of "sort" in Visual.xml.
struct MenuSortItem {
  int check = 0;                          // "enable"
  std::wstring name = L"ソート";          // "name"
  std::array<int, 3> targets = {-1, -1, -1};  // "terget"
  std::array<int, 3> descending = {0, 0, 0};  // "greater"
  std::array<int, 3> toggle = {1, 1, 1};      // "toggle"

  friend bool operator==(const MenuSortItem&, const MenuSortItem&) = default;
};

// The program-wide sort-menu entries: values copied in and out under one recursive mutex.
class MenuSortList {
 public:
  std::recursive_mutex& GetMutex() const { return lock_; }

  void Add(const MenuSortItem& item);
  void Clear();
  int GetCount() const;
  // Copies entry `index` out; false (output untouched) out of range or for a null output.
  bool GetItem(int index, MenuSortItem* out) const;
  std::vector<MenuSortItem> Items() const;

 private:
  std::vector<MenuSortItem> items_;
  mutable std::recursive_mutex lock_;
};
