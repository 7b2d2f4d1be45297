#pragma once

#include <string>

// The one-line or multi-line details of a channel as the copy commands of the channel and
// download tabs give them: "name (listeners/ relays)", then "[genre - detail]", the track texts
// joined with " / " and the comment in 「」, each after a blank, or after CR LF and two blanks.
std::wstring FormatChannelDetails(const std::wstring& name, int listeners, int relays, const std::wstring& genre,
                                  const std::wstring& detail, const std::wstring& artist, const std::wstring& title,
                                  const std::wstring& album, const std::wstring& comment, bool multiLine);
