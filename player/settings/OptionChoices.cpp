/*
 * Converts between stored setting numbers and drop-down positions with stateless functions that
 * replace an out-of-range value with a fixed fallback. The two resizer lookups share one table
 * whose row order is the item order, so inserting a row shifts the items after it but leaves
 * stored types valid.
 */
#include "player/settings/OptionChoices.h"

namespace sl {

int OptionChoices::DateItem(int date) { return date == 0 || date == 2 ? date : 1; }
// No selection (-1) reads back as 2, whereas an unknown stored date is shown as item 1.
int OptionChoices::DateFromItem(int item) { return item == 0 || item == 1 ? item : 2; }
int OptionChoices::TimeItem(int time) { return time == 1 || time == 2 ? time : 0; }
int OptionChoices::TimeFromItem(int item) { return item == 1 || item == 2 ? item : 0; }
int OptionChoices::DateSource(int type) { return type == 0 || type == 1 ? type : 2; }

int OptionChoices::ResFormatType(int type) { return type >= 0 && type <= 5 ? type : 0; }
int OptionChoices::ResFormatPunct(int punct) { return punct >= 0 && punct <= 2 ? punct : 2; }

int OptionChoices::NominalRange(int nominal) { return nominal >= 0 && nominal <= 3 ? nominal : 0; }
int OptionChoices::NominalItem(int nominal) {
  const int range = NominalRange(nominal);
  // A stored 7 has already become 0 here and gives item 0; a stored 2 stays 2 and gives -1.
  return range <= 1 ? range : -1;
}

const std::array<OptionChoices::Resizer, 12>& OptionChoices::Resizers() {
  static const std::array<Resizer, 12> table{{
      {L"デフォルト", 0},
      {L"Nearest neighbor", 3},
      {L"Bilinear", 4},
      {L"SmootherStep", 5},
      {L"Bicubic", 6},
      {L"Bicubic (シャープネス弱)", 7},
      {L"Bicubic (シャープネス強)", 8},
      {L"B-spline", 9},
      {L"Mitchell-Netravali spline", 10},
      {L"Catmull-Rom spline", 11},
      {L"Lanczos2", 18},
      {L"Lanczos3", 19},
  }};
  return table;
}

// The types have gaps, so the position is searched for: type 18 is found at item 10.
int OptionChoices::ResizerItem(int type) {
  const auto& table = Resizers();
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].type == type) return static_cast<int>(i);
  return 0;
}

int OptionChoices::ResizerType(int item) {
  const auto& table = Resizers();
  return item >= 0 && item < static_cast<int>(table.size()) ? table[item].type : -1;
}

}  // namespace sl
