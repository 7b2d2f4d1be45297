#pragma once

#include <string>
#include <vector>

// The main window's main tabs in tab order, each with the view kind it shows: 0 new, 1 channels
// (with the YP strip), 2 favourites (with the filter strip), 3 play, 4 ended, 5 ignored, 6 search,
// 7 downloads and 8 filters (no channel view). Used on the user-interface thread only.
class MainTabTable {
 public:
  struct Entry {
    bool enable = true;
    std::wstring name;
    int kind = 0;
    int number = 0;  // show the count on the tab
    friend bool operator==(const Entry&, const Entry&) = default;
  };

  static constexpr int kNew = 0, kChannel = 1, kFavorite = 2, kPlay = 3, kEnd = 4, kIgnore = 5,
                       kSearch = 6, kDownload = 7, kFilter = 8;

  // The nine tabs with their default captions, kinds 0 to 8 in order, all shown.
  static MainTabTable Defaults();
  // The stored element name of each kind ("maintab." + it): new, channel, ..., filter.
  static const char* KindKey(int kind);

  void Add(bool shown, const std::wstring& caption, int kind, int showCount);
  void Clear() { entries_.clear(); }
  int GetCount() const { return static_cast<int>(entries_.size()); }
  const std::vector<Entry>& Entries() const { return entries_; }
  // The view kind of the entry at that table index; -1 outside the table.
  int GetTabKind(int position) const;
  bool IsVisible(int index) const;
  void SetVisible(int index, bool shown);
  // A shown entry's position among the shown entries (its tab's logical index); -1 when hidden
  // or outside the table.
  int PositionOf(int index) const;
  // The table index of the shown entry at that position; -1 when there is none.
  int IndexAtPosition(int position) const;
  int VisibleCount() const;
  // The search tab's position among the shown entries; -1 when it is hidden.
  int FindSearchTab() const;

 private:
  std::vector<Entry> entries_;
};
