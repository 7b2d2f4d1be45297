/*
 * Keeps a preferred-decoder list to one checked entry: both edits clear every check before they
 * set at most one, and the lookup takes the first checked entry it meets.
 */
#include "player/settings/DecoderChoices.h"

#include <algorithm>

namespace sl {

void DecoderChoices::ClickCheck(std::vector<FilterEntry>& list, int row) {
  if (row < 0 || row >= static_cast<int>(list.size())) return;
  // Read before the loop clears it, so a click on the checked row leaves the whole list unchecked.
  const bool was = list[row].enable;
  for (FilterEntry& entry : list) entry.enable = false;
  list[row].enable = !was;
}

int DecoderChoices::Choose(std::vector<FilterEntry>& list, const std::wstring& name, const ClassId& id) {
  for (FilterEntry& entry : list) entry.enable = false;
  auto same = std::find_if(list.begin(), list.end(), [&](const FilterEntry& e) { return e.id == id; });
  if (same != list.end())
    same->enable = true;
  else
    list.push_back(FilterEntry{true, name, id});
  return static_cast<int>(list.size()) - 1;
}

const FilterEntry* DecoderChoices::Preferred(const std::vector<FilterEntry>& list) {
  auto first = std::find_if(list.begin(), list.end(), [](const FilterEntry& e) { return e.enable; });
  return first == list.end() ? nullptr : &*first;
}

}  // namespace sl
