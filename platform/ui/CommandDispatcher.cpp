/*
 * Looks an id up first in a map of single ids, then in a list of ranges scanned in the order they
 * were added. Registering a single id again replaces its handler, while of two overlapping ranges
 * the earlier one wins.
 */
#include "platform/ui/CommandDispatcher.h"

namespace qvl::ui {

void CommandDispatcher::On(int id, Handler handler) { single_[id] = std::move(handler); }

void CommandDispatcher::OnRange(int first, int last, RangeHandler handler) {
  ranges_.push_back({first, last, std::move(handler)});
}

const CommandDispatcher::Range* CommandDispatcher::FindRange(int id) const {
  for (const auto& range : ranges_) {
    if (id >= range.first && id <= range.last) return &range;
  }
  return nullptr;
}

bool CommandDispatcher::Dispatch(int id) const {
  if (auto it = single_.find(id); it != single_.end()) {
    // An empty handler still claims its id: nothing runs and no range is tried.
    if (it->second) it->second();
    return true;
  }
  if (const Range* range = FindRange(id)) {
    if (range->handler) range->handler(id);
    return true;
  }
  return false;
}

bool CommandDispatcher::Handles(int id) const { return single_.count(id) || FindRange(id); }

}  // namespace qvl::ui
