#include "board/engine/DefaultName.h"

namespace bbs {

bool IsNameBlank(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r') || c == 0x3000; }

namespace {

// [first, last) is nothing but blanks and whole tags ("<", anything but ">", ">").
bool BlanksAndTags(const std::wstring& text, std::size_t first, std::size_t last) {
  for (std::size_t i = first; i < last;) {
    if (IsNameBlank(text[i])) {
      ++i;
    } else if (text[i] == L'<') {
      const std::size_t close = text.find(L'>', i + 1);
      if (close == std::wstring::npos || close >= last) return false;
      i = close + 1;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

std::wstring TrimDefaultName(const std::wstring& defaultName) {
  std::size_t first = 0, last = defaultName.size();
  while (first < last && IsNameBlank(defaultName[first])) ++first;
  while (last > first && IsNameBlank(defaultName[last - 1])) --last;
  return defaultName.substr(first, last - first);
}

// Every place the name occurs is tried, as a pattern would backtrack: a default name that holds
// "<" or ">" itself may also read as part of a tag.
bool IsDefaultName(const std::wstring& text, const std::wstring& trimmed) {
  for (std::size_t at = text.find(trimmed); at != std::wstring::npos; at = text.find(trimmed, at + 1)) {
    if (BlanksAndTags(text, 0, at) && BlanksAndTags(text, at + trimmed.size(), text.size())) return true;
    if (trimmed.empty()) return false;  // the empty name was found at 0 already
  }
  return false;
}

}  // namespace bbs
