#pragma once

#include <string>
#include <string_view>

// Hand-written readers for the hot fields of a dat line. They give exactly what these regular
// expressions (perl syntax, the global locale's character classes) give, and hand inputs they
// cannot be sure about to the expressions themselves:
//   anchors  <(?:\s*?/)?\s*?a(?![A-Za-z])[^>]*?>   case-insensitive, every match removed
//   date     ([0-9]+/[0-9]+/[0-9]+.*?)\s*([0-9]+:[0-9]+:[0-9]+\S*)  first match, "$1 $2"
//   ID       ID:(\S*)  first match
namespace bbs {

// The first c at or after from, or npos; and the first "<>" (the field separator). A dat line is
// searched at every tag of its message: a vector at a time, without the library's call a search.
std::size_t FindInLine(std::wstring_view line, wchar_t c, std::size_t from);
std::size_t FindFieldSeparator(std::wstring_view line, std::size_t from);
// The line feeds in bytes.
std::size_t CountLineFeeds(std::string_view bytes);

// The message with every opening and closing anchor tag removed.
std::wstring StripAnchorTags(const std::wstring& message);
// The same as UTF-16, appended to out (qvl::text::AppendUtf16): a post's message as it is held.
void StripAnchorTagsToUtf16(std::wstring_view message, std::u16string& out);

// Date and ID of a 2ch-style date field; false (both untouched) when it holds no date and time.
bool ReadDateId(std::wstring_view field, std::wstring& date, std::wstring& id);
// The same with the date as UTF-16, as a post holds it.
bool ReadDateId(std::wstring_view field, std::u16string& date, std::wstring& id);

// The field set to the text in a buffer of the text's size (a thread keeps every post: a buffer
// grown by doubling would be shed again by a copy).
inline void SetField(std::wstring& field, std::wstring_view text) {
  if (text.size() <= field.capacity()) {
    field.assign(text);
  } else {
    field = std::wstring(text);
  }
}

// The expressions themselves: what the readers fall back to and are checked against.
std::wstring StripAnchorTagsByRegex(const std::wstring& message);
bool ReadDateIdByRegex(const std::wstring& field, std::wstring& date, std::wstring& id);

}  // namespace bbs
