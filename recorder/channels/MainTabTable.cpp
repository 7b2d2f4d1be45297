/*
 * Keeps the main window's tabs as an ordered table whose entries can be hidden. An index counts
 * all entries, while a position counts the shown ones; PositionOf and IndexAtPosition convert
 * between the two, and -1 means there is no such tab.
 */
#include "recorder/channels/MainTabTable.h"

#include <array>

namespace {

// Looked up by kind, as Defaults does with kCaptions, so both arrays must keep the same order.
constexpr std::array<const char*, 9> kKeys = {"new",      "channel", "favorite",
                                              "play",     "end",     "ignore",
                                              "search",   "download", "filter"};
constexpr std::array<const wchar_t*, 9> kCaptions = {
    L"新着", L"チャンネル", L"お気に入り", L"再生", L"終了", L"無視", L"検索", L"ダウンロード",
    L"フィルタ"};

}  // namespace

MainTabTable MainTabTable::Defaults() {
  MainTabTable table;
  for (int kind = 0; kind < static_cast<int>(kCaptions.size()); ++kind)
    table.Add(true, kCaptions[kind], kind, 0);
  return table;
}

const char* MainTabTable::KindKey(int kind) {
  return kind >= 0 && kind < static_cast<int>(kKeys.size()) ? kKeys[kind] : nullptr;
}

void MainTabTable::Add(bool shown, const std::wstring& caption, int kind, int showCount) {
  entries_.push_back({shown, caption, kind, showCount});
}

int MainTabTable::GetTabKind(int position) const {
  // The argument is applied to the whole table, hidden entries included.
  if (position < 0 || position >= GetCount()) return -1;
  return entries_[position].kind;
}

bool MainTabTable::IsVisible(int index) const {
  return index >= 0 && index < GetCount() && entries_[index].enable;
}

void MainTabTable::SetVisible(int index, bool shown) {
  if (index >= 0 && index < GetCount()) entries_[index].enable = shown;
}

int MainTabTable::PositionOf(int index) const {
  if (!IsVisible(index)) return -1;
  int position = 0;
  for (int i = 0; i < index; ++i) position += entries_[i].enable ? 1 : 0;
  return position;
}

int MainTabTable::IndexAtPosition(int position) const {
  if (position < 0) return -1;
  for (int i = 0; i < GetCount(); ++i) {
    // The countdown runs for shown entries alone: with shown, hidden, shown, position 1 gives
    // index 2.
    if (entries_[i].enable && position-- == 0) return i;
  }
  return -1;
}

int MainTabTable::VisibleCount() const {
  int shown = 0;
  for (const Entry& entry : entries_) shown += entry.enable ? 1 : 0;
  return shown;
}

int MainTabTable::FindSearchTab() const {
  for (int i = 0; i < GetCount(); ++i) {
    // The first search entry decides; if it is hidden the result is -1.
    if (entries_[i].kind == kSearch) return PositionOf(i);
  }
  return -1;
}
