/*
 * Builds the details text in stages: the name with its two counts is always there, and each
 * optional part is put together on its own first, so that an empty one adds neither brackets nor a
 * separator.
 */
#include "recorder/window/ChannelDetails.h"


std::wstring FormatChannelDetails(const std::wstring& name, int listeners, int relays, const std::wstring& genre,
                                  const std::wstring& detail, const std::wstring& artist, const std::wstring& title,
                                  const std::wstring& album, const std::wstring& comment, bool multiLine) {
  std::wstring result = name + L" (" + std::to_wstring(listeners) + L"/ " + std::to_wstring(relays) + L")";

  std::wstring genrePart;
  if (!genre.empty() && !detail.empty()) {
    genrePart = L"[" + genre + L" - " + detail + L"]";
  } else if (!genre.empty() || !detail.empty()) {
    // At least one of the two is empty here, so joining them yields the other without a dash: the
    // genre "Jazz" alone gives "[Jazz]".
    genrePart = L"[" + genre + detail + L"]";
  }
  std::wstring track;
  for (const std::wstring* part : {&artist, &title, &album}) {
    if (part->empty()) continue;
    if (!track.empty()) track += L" / ";
    track += *part;
  }
  const std::wstring commentPart = comment.empty() ? std::wstring() : L"「" + comment + L"」";

  const wchar_t* separator = multiLine ? L"\r\n  " : L" ";
  const std::wstring* parts[] = {&genrePart, &track, &commentPart};
  for (const std::wstring* part : parts) {
    if (!part->empty()) result += separator + *part;
  }
  return result;
}
