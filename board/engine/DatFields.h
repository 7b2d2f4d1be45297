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

// The message with every opening and closing anchor tag removed.
std::wstring StripAnchorTags(const std::wstring& message);
// The same as UTF-16, appended to out (qvl::text::AppendUtf16): a post's message as it is held.
void StripAnchorTagsToUtf16(std::wstring_view message, std::u16string& out);

// Date and ID of a 2ch-style date field; false (both untouched) when it holds no date and time.
bool ReadDateId(std::wstring_view field, std::wstring& date, std::wstring& id);

// The expressions themselves: what the readers fall back to and are checked against.
std::wstring StripAnchorTagsByRegex(const std::wstring& message);
bool ReadDateIdByRegex(const std::wstring& field, std::wstring& date, std::wstring& id);

}  // namespace bbs
