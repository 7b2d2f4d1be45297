#pragma once

#include <string>
#include <vector>

#include "recorder/filters/ReserveList.h"

// Texts of the filter tab, made from one filter's values.

// The column kinds of the filter list, in the order of their stored keys.
enum FilterColumnKind {
  kFilterColumnCheck = 0,
  kFilterColumnName,
  kFilterColumnSearch,
  kFilterColumnAndSearch,
  kFilterColumnNotSearch,
  kFilterColumnCommon,
  kFilterColumnFavorite,
  kFilterColumnDownload,
  kFilterColumnIgnore,
  kFilterColumnNotify,
  kFilterColumnAlarm,
  kFilterColumnBitrate,
  kFilterColumnListener,
  kFilterColumnRelay,
  kFilterColumnDeliverTime,
  kFilterColumnNew,
  kFilterColumnPlay,
  kFilterColumnKindCount
};

// The cell text of a column kind; empty for the check-box column and unknown kinds.
std::wstring FilterCellText(const CReserveList::CItem& filter, int kind);

// What the status bar says about a selection: nothing, "%d フィルタを選択", or, for one filter,
// its search fields and options ("無効なフィルタ" without an action).
std::wstring FilterSelectionText(int selectedCount, const CReserveList::CItem& first);

// A new filter as the tab proposes it: enabled favourite on the channel name, with the given
// name and base pattern.
CReserveList::CItem NewFilterDefaults(const std::wstring& name, const std::wstring& pattern);

// From the names of the selected channels: the base pattern of a new filter (each non-empty name
// escaped, joined with "|") and its name (the one name taken unescaped, else empty).
struct ChannelNameFilter {
  std::wstring name;
  std::wstring pattern;
};
ChannelNameFilter FilterFromChannelNames(const std::vector<std::wstring>& names);

// A filter's base pattern extended by the escaped non-empty names.
std::wstring AppendChannelNamesToPattern(const std::wstring& search, const std::vector<std::wstring>& names);
