/*
 * Copies a face name between the fixed UTF-16 array of a LOGFONT and wide text.
 */
#include "common/xml/FaceName.h"

#include <algorithm>
#include <iterator>

#include "platform/text/Utf8.h"

namespace sl {

std::wstring GetFaceName(const qvl::LOGFONTW& font) {
  std::u16string units;
  // The size bound ends the scan when the array has no terminating zero.
  for (int i = 0; i < qvl::LF_FACESIZE && font.lfFaceName[i]; ++i) units.push_back(font.lfFaceName[i]);
  return qvl::text::FromUtf16(units);
}

void SetFaceName(qvl::LOGFONTW& font, const std::wstring& name) {
  const std::u16string units = qvl::text::ToUtf16(name);
  std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'\0');
  std::size_t n = std::min<std::size_t>(units.size(), qvl::LF_FACESIZE - 1);
  // With 30 letters and a surrogate pair, the cut at 31 would keep half the pair, so 30 units are
  // stored.
  if (n > 0 && n < units.size() && units[n - 1] >= 0xD800 && units[n - 1] <= 0xDBFF) --n;
  std::copy_n(units.begin(), n, font.lfFaceName);
}

}  // namespace sl
