/*
 * Builds small text pieces in which empty inputs leave no stray brackets, quotes or separators.
 */
#include "recorder/channels/TemplateParts.h"

#include <cwchar>

std::wstring BracketGenreAndDetail(std::wstring_view genre, std::wstring_view detail,
                                   std::wstring_view separator) {
  std::wstring value;
  if (!genre.empty()) value.append(L"[").append(genre);
  // The first non-empty part brings the opening bracket: Game and RPG with the separator "/" give
  // [Game/RPG], and RPG alone gives [RPG].
  if (!detail.empty()) value.append(value.empty() ? std::wstring_view(L"[") : separator).append(detail);
  if (!value.empty()) value.append(L"]");
  return value;
}

std::wstring QuoteComment(std::wstring_view comment) {
  if (comment.empty()) return {};
  std::wstring value = L"「";
  value.append(comment).append(L"」");
  return value;
}

std::wstring JoinNonEmpty(std::initializer_list<std::wstring_view> parts,
                          std::wstring_view separator) {
  std::wstring value;
  for (const auto part : parts) {
    if (part.empty()) continue;
    if (!value.empty()) value.append(separator);
    value.append(part);
  }
  return value;
}

std::wstring PadNumber(int value, int digits) {
  wchar_t buffer[32];
  // The width is a minimum and counts a minus sign: with 3 digits, 7 gives 007, -7 gives -07 and
  // 1234 stays whole. A result too long for the buffer makes swprintf return a negative number,
  // which gives an empty text.
  const int n = std::swprintf(buffer, std::size(buffer), L"%0*d", digits, value);
  return n > 0 ? std::wstring(buffer, static_cast<size_t>(n)) : std::wstring();
}
