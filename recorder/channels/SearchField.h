#pragma once

#include <string>

#include "recorder/channels/ChannelList.h"

// The fifteen channel texts that the channel search and the filters can test, in the order they
// are tried: name, genre, detail, comment, artist, title, album, YP name, YP URL, contact URL,
// track contact URL, type, status, ID, TIP.
constexpr int kSearchFieldCount = 15;

// Text of search field n of an item; the empty text for n outside 0..14.
const std::wstring& SearchFieldText(const CChannelList::CItem& item, int n);
// The same read from a list; false for a bad index, a bad n or a null output.
bool GetSearchFieldText(const CChannelList& list, int i, int n, std::wstring* out);
