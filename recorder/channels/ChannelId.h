#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Channel IDs are hexadecimal: a node writes them in upper case, a YP, a hand-made entry or a
// filter may hold them in lower case, and a node reads either. Wherever one ID meets another
// they are the same ID in any letter case (ASCII letters only: an ID holds no other).

inline wchar_t ChannelIdUpper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

inline bool SameChannelId(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (a[k] != b[k] && ChannelIdUpper(a[k]) != ChannelIdUpper(b[k])) return false;
  }
  return true;
}

// A hash under which IDs that are the same in any case meet.
inline std::size_t ChannelIdHash(std::wstring_view id) {
  std::size_t h = 14695981039346656037ull;
  for (const wchar_t c : id) h = (h ^ static_cast<std::size_t>(ChannelIdUpper(c))) * 1099511628211ull;
  return h ^ (h >> 29);
}

// The ID in upper case: the key under which IDs that are the same in any case meet.
inline std::wstring ChannelIdKey(std::wstring_view id) {
  std::wstring key(id);
  for (wchar_t& c : key) c = ChannelIdUpper(c);
  return key;
}
