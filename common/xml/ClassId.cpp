/*
 * Converts a class identifier to and from its braced text. Parsing checks the length and the
 * punctuation first, so the hex reads at fixed offsets stay inside the string.
 */
#include "common/xml/ClassId.h"

#include <cstdio>

namespace sl {
namespace {

int HexValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// The caller must make sure that `at + digits` lies within the text. After a failure `out` holds
// the digits read so far, so it must not be used.
bool ReadHex(const std::wstring& text, std::size_t at, int digits, std::uint32_t& out) {
  out = 0;
  for (int i = 0; i < digits; ++i) {
    const int v = HexValue(text[at + i]);
    if (v < 0) return false;
    out = (out << 4) | static_cast<std::uint32_t>(v);
  }
  return true;
}

}  // namespace

std::wstring ClassId::ToString() const {
  wchar_t buffer[64];
  std::swprintf(buffer, 64, L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", data1, unsigned{data2},
                unsigned{data3}, unsigned{data4[0]}, unsigned{data4[1]}, unsigned{data4[2]}, unsigned{data4[3]},
                unsigned{data4[4]}, unsigned{data4[5]}, unsigned{data4[6]}, unsigned{data4[7]});
  return buffer;
}

bool ClassId::FromString(const std::wstring& text, ClassId& out) {
  out = ClassId{};
  if (text.size() != 38 || text[0] != L'{' || text[37] != L'}' || text[9] != L'-' || text[14] != L'-' ||
      text[19] != L'-' || text[24] != L'-')
    return false;
  // Fields gather in a local, so a bad digit near the end leaves `out` all zero instead of half
  // filled.
  ClassId id;
  std::uint32_t v = 0;
  if (!ReadHex(text, 1, 8, id.data1)) return false;
  if (!ReadHex(text, 10, 4, v)) return false;
  id.data2 = static_cast<std::uint16_t>(v);
  if (!ReadHex(text, 15, 4, v)) return false;
  id.data3 = static_cast<std::uint16_t>(v);
  // Where each byte's two digits start; the step from 22 to 25 passes over the dash at 24.
  constexpr std::size_t kBytes[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!ReadHex(text, kBytes[i], 2, v)) return false;
    id.data4[i] = static_cast<std::uint8_t>(v);
  }
  out = id;
  return true;
}

}  // namespace sl
