/*
 * Moves a repeated text to the front instead of storing it twice, and trims the list when a new
 * text arrives.
 */
#include "recorder/channels/SearchHistory.h"

#include <algorithm>

#include "platform/text/Collation.h"

void SearchHistory::Remember(const std::wstring& text) {
  if (text.empty()) return;
  const auto same = std::find_if(entries_.begin(), entries_.end(), [&](const std::wstring& entry) {
    return qvl::text::EqualsIgnoringCase(entry, text);
  });
  // A repeat frees its own place. A new text needs the loop because the stored history may be too
  // long: 60 entries shrink to 49, and the insert makes 50.
  if (same != entries_.end()) {
    entries_.erase(same);
  } else {
    while (static_cast<int>(entries_.size()) >= kMaxEntries) entries_.pop_back();
  }
  entries_.insert(entries_.begin(), text);
}
