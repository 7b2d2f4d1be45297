/*
 * Builds the channels and filters that the filter tests feed to the filter pass. A test describes
 * a channel by the fields it cares about, and Fill converts each description with MakeItem and
 * adds it in order, so in a list that began empty the position in the vector is the channel index.
 * Filter sets the enable flag, name and search and leaves the rest at the item's defaults; the
 * other builders start from it and add one action flag.
 */
#pragma once

#include <string>
#include <vector>

#include "recorder/channels/ChannelList.h"
#include "recorder/channels/tests/ViewTestChannels.h"
#include "recorder/filters/ReserveList.h"

// Small channel and filter builders for the filter tests.
namespace filtertest {

// Pads to 32 characters, so 12 becomes thirty letters A followed by 12, and different numbers give
// different IDs.
inline std::wstring Id(int n) {
  const std::wstring digits = std::to_wstring(n);
  return std::wstring(32 - digits.size(), L'A') + digits;
}

struct Channel {
  std::wstring name;
  int id = 0;  // 0 for an empty ID
  std::wstring type = L"FLV";
  std::wstring genre;
  std::wstring ypUrl = L"http://yp.example/";
  int missingCount = 0;
  bool isNew = true;
  int uptime = -1;
  std::wstring ypName = L"YP";
  // The ID as a YP may write it: in lower case (the node writes it in upper case).
  bool lowerCaseId = false;
};

inline CChannelList::CItem MakeItem(const Channel& ch) {
  CChannelList::Texts texts;
  texts[CChannelList::kTextName] = ch.name;
  texts[CChannelList::kTextId] = ch.id ? Id(ch.id) : L"";
  // Only A to Z are shifted and digits stay, so both spellings of one ID differ in letter case
  // alone.
  if (ch.lowerCaseId)
    for (wchar_t& c : texts[CChannelList::kTextId]) c = static_cast<wchar_t>(c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c);
  texts[CChannelList::kTextType] = ch.type;
  texts[CChannelList::kTextGenre] = ch.genre;
  CChannelList::CItem item(ch.ypName.c_str(), ch.ypUrl.c_str(), false, 0, 0xFFFFFF, texts);
  item.missingCount = ch.missingCount;
  item.isNew = ch.isNew;
  item.uptimeMinutes = ch.uptime;
  return item;
}

inline void Fill(CChannelList& list, const std::vector<Channel>& channels) {
  for (const Channel& ch : channels) list.AddItem(MakeItem(ch));
}

// An enabled filter on the channel name.
inline CReserveList::CItem Filter(std::wstring name, std::wstring search) {
  CReserveList::CItem f;
  f.enable = true;
  f.name = std::move(name);
  f.search = std::move(search);
  return f;
}

inline CReserveList::CItem Favorite(std::wstring name, std::wstring search) {
  auto f = Filter(std::move(name), std::move(search));
  f.favorite = true;
  return f;
}

inline CReserveList::CItem Download(std::wstring name, std::wstring search) {
  auto f = Filter(std::move(name), std::move(search));
  f.download = true;
  return f;
}

inline CReserveList::CItem Ignore(std::wstring name, std::wstring search) {
  auto f = Filter(std::move(name), std::move(search));
  f.ignore = true;
  return f;
}

using viewtest::Names;

}  // namespace filtertest
