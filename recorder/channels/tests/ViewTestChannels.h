/*
 * Turns short channel descriptions into entries of a CChannelList and reads the names back, so a
 * test can state its input and the resulting order as plain lists. Fill maps each Channel to a
 * CItem, and Names returns the names in the current list order.
 */
#pragma once

#include <string>
#include <vector>

#include "recorder/channels/ChannelList.h"

// Channels for the search, view and sort tests: a name and whatever else a case sets.
namespace viewtest {

struct Channel {
  std::wstring name;
  std::wstring genre;
  std::wstring detail;
  std::wstring ypUrl = L"http://yp.example/";
  int missingCount = 0;
  bool ignored = false;
  bool ignoreHidden = false;
  bool isNew = false;
  bool ypNoAll = false;
  bool favorite = false;
  bool favoriteNoAll = false;
  bool playing = false;
};

// Adds to the list without clearing it, so a second call extends the first. The label and colours
// are the same for all channels; only ypUrl can set their YPs apart.
inline void Fill(CChannelList& list, const std::vector<Channel>& channels) {
  for (const Channel& ch : channels) {
    CChannelList::Texts texts;
    texts[CChannelList::kTextName] = ch.name;
    texts[CChannelList::kTextGenre] = ch.genre;
    texts[CChannelList::kTextDetail] = ch.detail;
    CChannelList::CItem item(L"YP", ch.ypUrl.c_str(), ch.ypNoAll, 0, 0xFFFFFF, texts);
    // These fields have no constructor parameter, so they are set on the item before it is handed
    // to the list.
    item.missingCount = ch.missingCount;
    item.ignored = ch.ignored;
    item.ignoreHidden = ch.ignoreHidden;
    item.isNew = ch.isNew;
    item.favoriteMatched = ch.favorite;
    item.favoriteNoAll = ch.favoriteNoAll;
    item.playing = ch.playing;
    list.AddItem(item);
  }
}

inline std::vector<std::wstring> Names(const CChannelList& list) {
  std::vector<std::wstring> names;
  std::wstring name;
  for (int i = 0; i < list.GetCount(); ++i) {
    list.GetName(i, &name);
    names.push_back(name);
  }
  return names;
}

}  // namespace viewtest
