#pragma once

#include <string>
#include <vector>

// The texts searched before, most recent first, as the channel tab's search box holds them.
// Used on the user-interface thread only.
class SearchHistory {
 public:
  static constexpr int kMaxEntries = 50;

  SearchHistory() = default;
  // Filled from the stored history in its order (it may hold more than kMaxEntries).
  explicit SearchHistory(std::vector<std::wstring> entries) : entries_(std::move(entries)) {}

  // Puts a searched text first: an entry equal to it ignoring letter case is removed, otherwise
  // the oldest entries go until there is room. An empty text changes nothing.
  void Remember(const std::wstring& text);
  void Clear() { entries_.clear(); }
  const std::vector<std::wstring>& Entries() const { return entries_; }

 private:
  std::vector<std::wstring> entries_;
};
