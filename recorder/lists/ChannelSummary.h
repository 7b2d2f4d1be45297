#pragma once

#include <string>

// "[genre - detail]", "「comment」" and "artist / title / album", each left out when empty,
// joined with CR LF: the channel-details cell of the download list.
std::wstring BuildChannelSummary(const std::wstring& genre, const std::wstring& detail, const std::wstring& comment,
                                 const std::wstring& artist, const std::wstring& title, const std::wstring& album);
