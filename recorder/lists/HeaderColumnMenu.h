#pragma once

#include <span>
#include <vector>

#include "platform/ui/MenuTable.h"

class ColumnSettingTable;

// The header menu of the download and filter lists: the three fixed commands, then one item
// per column of the table (at most 50) with its kind's caption, checked when shown and greyed
// for the kinds that cannot be hidden.
struct HeaderColumnMenu {
  int settingsId;
  int allId;
  int compactId;
  int firstColumnId;
  std::span<const wchar_t* const> captions;  // by kind; a kind beyond them has an empty caption
  int fixedKinds;                            // kinds below this are greyed

  static constexpr int kMaxColumnItems = 50;

  std::vector<qvl::ui::MenuItemSpec> Build(const ColumnSettingTable& table) const;
};
