/*
 * Builds a summary of up to three lines, dropping empty texts at both levels so that no separator
 * or bracket stands alone.
 */
#include "recorder/lists/ChannelSummary.h"

#include <vector>

namespace {

std::wstring JoinNonEmpty(const std::vector<std::wstring>& parts, const std::wstring& separator) {
  std::wstring out;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    if (!out.empty()) out += separator;
    out += part;
  }
  return out;
}

}  // namespace

std::wstring BuildChannelSummary(const std::wstring& genre, const std::wstring& detail, const std::wstring& comment,
                                 const std::wstring& artist, const std::wstring& title, const std::wstring& album) {
  const std::wstring inner = JoinNonEmpty({genre, detail}, L" - ");
  const std::wstring genrePart = inner.empty() ? L"" : L"[" + inner + L"]";
  const std::wstring commentPart = comment.empty() ? L"" : L"「" + comment + L"」";
  const std::wstring trackPart = JoinNonEmpty({artist, title, album}, L" / ");
  // Genre "Jazz" and title "Blue" with the rest empty give "[Jazz]", CR LF, "Blue".
  return JoinNonEmpty({genrePart, commentPart, trackPart}, L"\r\n");
}
