/*
 * Picks the player to start for a channel by walking the list in order and searching each enabled
 * entry's type pattern in the type text. The pattern is compiled on each test, so a changed entry
 * takes effect at once. ChoosePlayerItem calls ChoosePlayer with the list mutex already held,
 * which relies on the mutex letting the same thread lock it again.
 */
#include "recorder/channels/PlayerList.h"

#include <boost/regex.hpp>

void CPlayerList::Add(qvl::BOOL check, qvl::BOOL browser, qvl::BOOL connect, qvl::BOOL verify,
                      std::wstring_view type, std::wstring_view path,
                      std::wstring_view arguments) {
  Append(CItem{check, browser, connect, verify, std::wstring(type), std::wstring(path),
               std::wstring(arguments)});
}

bool CPlayerList::MatchesType(int index, std::optional<std::wstring_view> typeText) const {
  if (!typeText) return false;
  std::wstring pattern;
  if (!GetType(index, pattern) || pattern.empty()) return false;
  // A malformed pattern makes the wregex constructor throw, and an overly complex search can throw
  // too. Either way the entry just doesn't match, and ChoosePlayer goes on to the next.
  try {
    const boost::wregex regex(pattern, boost::regex::perl | boost::regex::icase);
    return boost::regex_search(typeText->begin(), typeText->end(), regex);
  } catch (const std::exception&) {
    return false;
  }
}

int CPlayerList::ChoosePlayer(std::wstring_view typeText, bool idValid) const {
  std::lock_guard lock(mutex_);
  for (int i = 0; i < GetCount(); ++i) {
    // The flag is tested first, so a disabled entry never has its pattern compiled.
    if (items_[i]->bCheck && MatchesType(i, typeText) && (!items_[i]->bVerify || idValid))
      return i;
  }
  return -1;
}

std::optional<CPlayerList::CItem> CPlayerList::ChoosePlayerItem(std::wstring_view typeText,
                                                               bool idValid) const {
  std::lock_guard lock(mutex_);
  const int index = ChoosePlayer(typeText, idValid);
  if (index < 0) return std::nullopt;
  return *items_[static_cast<size_t>(index)];
}

qvl::BOOL CPlayerList::GetVerify(int index) const { return Get(index, &CItem::bVerify, 0); }
bool CPlayerList::SetVerify(int index, qvl::BOOL value) {
  return Set(index, &CItem::bVerify, value);
}
bool CPlayerList::GetType(int index, std::wstring& out) const {
  return GetText(index, &CItem::wsType, out);
}
bool CPlayerList::SetType(int index, std::wstring_view value) {
  return Set(index, &CItem::wsType, value);
}
