/*
 * Converts between wide text and UTF-8, giving up the whole text when it holds a surrogate, a
 * value above 0x10FFFF or malformed bytes.
 */
#include "recorder/recording/TextConversion.h"

#include <cstdint>

#include "platform/text/Utf8.h"

namespace qvl::recording {

std::string ToUtf8(std::wstring_view text) {
  for (wchar_t c : text) {
    if (static_cast<std::uint32_t>(c) > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {};
  }
  return text::ToUtf8(text);
}

std::wstring FromUtf8(std::string_view bytes) {
  std::wstring out;
  if (!text::FromUtf8Checked(bytes, out)) return {};
  return out;
}

}  // namespace qvl::recording
