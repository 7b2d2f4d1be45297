#pragma once

#include <array>
#include <string>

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
