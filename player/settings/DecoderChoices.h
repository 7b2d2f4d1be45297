#pragma once

#include <string>
#include <vector>

#include "common/xml/ClassId.h"
#include "common/xml/FilterEntry.h"

namespace sl {

// The edits of a preferred-decoder list; at most one entry is left checked by them.
class DecoderChoices {
public:
  // A click on a row's check box: every other entry is cleared, the row is flipped.
  static void ClickCheck(std::vector<FilterEntry>& list, int row);
  // Makes the filter the one checked entry, appending it unless an entry has its class id;
  // entries are told apart by class id only. Returns the row to select (the last one).
  static int Choose(std::vector<FilterEntry>& list, const std::wstring& name, const ClassId& id);
  // The first checked entry, the one a build prefers; null when none is checked.
  static const FilterEntry* Preferred(const std::vector<FilterEntry>& list);
};

}  // namespace sl
