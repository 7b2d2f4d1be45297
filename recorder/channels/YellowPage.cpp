/*
 * Keeps the list of YP entries and reaches their fields by index. The accessors hand a member
 * pointer to the inherited Get, GetText or Set, while FindEnabled and RemoveMarked walk items_
 * themselves and hold mutex_ throughout. Removing marked entries shifts the later ones down, so an
 * index taken before RemoveMarked may name another entry afterwards.
 */
#include "recorder/channels/YellowPage.h"

#include <algorithm>

int CYellowPage::FindEnabled(int k) const {
  std::lock_guard lock(mutex_);
  // The countdown below would never meet zero from a negative start.
  if (k < 0) return -1;
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    // The order of the two tests matters, since k may drop only for enabled entries: with off, on,
    // on and k = 1, index 1 lowers k to 0 and index 2 is returned.
    if (items_[i]->bCheck && k-- == 0) return i;
  }
  return -1;
}

void CYellowPage::Add(std::wstring_view name, std::wstring_view url, std::wstring_view nameSpace,
                      bool check, bool tab, bool noAllList, qvl::COLORREF textColor,
                      qvl::COLORREF bgColor, bool textColorEnabled, bool bgColorEnabled) {
  // The values are matched to the struct by position, so they must follow its field order; the
  // last one leaves deleteMark unset.
  Append(CItem{std::wstring(name), std::wstring(url), std::wstring(nameSpace), check, tab,
               noAllList, textColor, bgColor, textColorEnabled, bgColorEnabled, false});
}

bool CYellowPage::MarkForDelete(int index) { return Set(index, &CItem::deleteMark, true); }

void CYellowPage::RemoveMarked() {
  std::lock_guard lock(mutex_);
  // The entries that stay keep their relative order, and with it the order of fetching.
  std::erase_if(items_, [](const auto& item) { return item->deleteMark; });
}

bool CYellowPage::GetName(int index, std::wstring& out) const {
  return GetText(index, &CItem::wsName, out);
}
bool CYellowPage::SetName(int index, std::wstring_view value) {
  return Set(index, &CItem::wsName, value);
}
bool CYellowPage::GetUrl(int index, std::wstring& out) const {
  return GetText(index, &CItem::wsURL, out);
}
bool CYellowPage::SetUrl(int index, std::wstring_view value) {
  return Set(index, &CItem::wsURL, value);
}
bool CYellowPage::GetNameSpace(int index, std::wstring& out) const {
  return GetText(index, &CItem::wsNameSpace, out);
}
bool CYellowPage::SetNameSpace(int index, std::wstring_view value) {
  return Set(index, &CItem::wsNameSpace, value);
}
// The last argument is the answer for an index outside the list.
bool CYellowPage::GetEnabled(int index) const { return Get(index, &CItem::bCheck, false); }
bool CYellowPage::SetEnabled(int index, bool value) { return Set(index, &CItem::bCheck, value); }
bool CYellowPage::GetTab(int index) const { return Get(index, &CItem::bTab, false); }
bool CYellowPage::SetTab(int index, bool value) { return Set(index, &CItem::bTab, value); }
bool CYellowPage::GetNoAllList(int index) const { return Get(index, &CItem::bNoAllList, false); }
bool CYellowPage::SetNoAllList(int index, bool value) {
  return Set(index, &CItem::bNoAllList, value);
}
qvl::COLORREF CYellowPage::GetTextColor(int index) const {
  return Get(index, &CItem::crTextColor, qvl::COLORREF{0});
}
// Stores the colour alone; bTextColor is a separate flag and has to be set through
// SetTextColorEnabled.
bool CYellowPage::SetTextColor(int index, qvl::COLORREF value) {
  return Set(index, &CItem::crTextColor, value);
}
qvl::COLORREF CYellowPage::GetBgColor(int index) const {
  // The same value as the default of crBGColor in a new item.
  return Get(index, &CItem::crBGColor, qvl::COLORREF{0xFFFFFF});
}
bool CYellowPage::SetBgColor(int index, qvl::COLORREF value) {
  return Set(index, &CItem::crBGColor, value);
}
bool CYellowPage::GetTextColorEnabled(int index) const {
  return Get(index, &CItem::bTextColor, false);
}
bool CYellowPage::SetTextColorEnabled(int index, bool value) {
  return Set(index, &CItem::bTextColor, value);
}
bool CYellowPage::GetBgColorEnabled(int index) const {
  return Get(index, &CItem::bBGColor, false);
}
bool CYellowPage::SetBgColorEnabled(int index, bool value) {
  return Set(index, &CItem::bBGColor, value);
}
