#pragma once

#include <span>
#include <string>

class QComboBox;

// The names of the channel list's sort targets (-1 none, 0 to 23 the channel fields) as the
// sort drop-downs list them, indexed by target + 1.
std::span<const wchar_t* const> SortTargetComboTexts();
// The drop-down name of a target; empty outside -1 to 23.
std::wstring SortTargetComboText(int target);
// The full-width name the sort menu page's summary uses; empty outside 0 to 23.
std::wstring SortTargetSummaryText(int target);
// Fills a drop-down with the 25 names once.
void FillSortTargetCombo(QComboBox& combo);
