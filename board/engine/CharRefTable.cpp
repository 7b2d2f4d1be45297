/*
 * Turns message HTML into plain text with a single index that only moves forward. A tag or
 * reference that is recognised is consumed whole and the loop continues behind it; whatever no
 * branch consumes falls through to the bottom, where one character is copied. Names are looked up
 * in a table the decoder only reads.
 */
#include "board/engine/CharRefTable.h"

#include <cstdint>
#include <string_view>

namespace bbs {
namespace {

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f' || c == L'\v'; }

// Blanks around the name and either case are accepted, so "< BR >" counts, but "br/" or a br with
// attributes does not and is dropped without a line break.
bool IsBrTag(std::wstring_view inner) {
  std::size_t b = 0;
  std::size_t e = inner.size();
  while (b < e && IsSpace(inner[b])) ++b;
  while (e > b && IsSpace(inner[e - 1])) --e;
  return e - b == 2 && (inner[b] == L'b' || inner[b] == L'B') && (inner[b + 1] == L'r' || inner[b + 1] == L'R');
}

int HexValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

wchar_t CodePoint(std::uint64_t v) {
  if (v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return L'\uFFFD';
  return static_cast<wchar_t>(v);
}

}  // namespace

CharRefTable::CharRefTable()
    : entries{{L"quot", L'"'}, {L"amp", L'&'}, {L"lt", L'<'}, {L"gt", L'>'}, {L"nbsp", L' '}} {}

const CharRefTable& CharRefTable::Default() {
  static const CharRefTable table;
  return table;
}

std::wstring DecodeCharRefs(const CharRefTable& table, const std::wstring& text) {
  try {
    std::wstring out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
      const wchar_t c = text[i];
      if (c == L'<') {
        const auto close = text.find(L'>', i + 1);
        // "<>" and a "<" with no ">" after it are not tags; they fall through and stay as text.
        if (close != std::wstring::npos && close > i + 1) {
          if (IsBrTag(std::wstring_view(text).substr(i + 1, close - i - 1))) out += L"\r\n";
          i = close + 1;
          continue;
        }
      } else if (c == L'&' && i + 1 < n) {
        std::size_t j = i + 1;
        if (text[j] >= L'a' && text[j] <= L'z') {
          while (j < n && text[j] >= L'a' && text[j] <= L'z') ++j;
          const std::wstring_view name = std::wstring_view(text).substr(i + 1, j - i - 1);
          // The semicolon is optional: "&lt" decodes like "&lt;". The name is the whole run of
          // a-z, so "&ltx" looks up "ltx", finds nothing and is copied unchanged.
          const std::size_t end = (j < n && text[j] == L';') ? j + 1 : j;
          const auto it = table.entries.find(name);
          if (it != table.entries.end()) {
            out += it->second;
          } else {
            out.append(text, i, end - i);
          }
          // Resuming behind the reference keeps output from being decoded twice: "&amp;lt;" yields
          // "&lt;", not "<".
          i = end;
          continue;
        }
        if (text[j] == L'#') {
          ++j;
          const bool hex = j < n && (text[j] == L'x' || text[j] == L'X');
          std::size_t k = hex ? j + 1 : j;
          std::uint64_t v = 0;
          const std::size_t digitsStart = k;
          while (k < n) {
            const int d = hex ? HexValue(text[k]) : (text[k] >= L'0' && text[k] <= L'9' ? text[k] - L'0' : -1);
            if (d < 0) break;
            v = v * (hex ? 16 : 10) + static_cast<std::uint64_t>(d);
            // Without the clamp a long run of digits would wrap around 64 bits and could land on a
            // valid code point.
            if (v > 0x10FFFF) v = 0x110000;  // saturate: stays out of range
            ++k;
          }
          // With no digits, as in "&#;", only the "&" is copied here and the rest follows as plain
          // text.
          if (k > digitsStart) {
            out += CodePoint(v);
            i = (k < n && text[k] == L';') ? k + 1 : k;
            continue;
          }
        }
      }
      out += c;
      ++i;
    }
    return out;
  } catch (...) {
    // A failure such as running out of memory gives the text back undecoded.
    return text;
  }
}

}  // namespace bbs
