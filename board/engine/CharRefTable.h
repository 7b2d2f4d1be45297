#pragma once

#include <map>
#include <string>

namespace bbs {

// The named character references the decoder knows.
struct CharRefTable {
  std::map<std::wstring, wchar_t, std::less<>> entries;
  CharRefTable();
  // One table of the five entries for the whole program, made on first use.
  static const CharRefTable& Default();
};

// Decodes character references and tags in one left-to-right pass: a br tag becomes CR LF,
// other tags go; named references from the table; decimal and hexadecimal references become
// their code point (zero, surrogates and values beyond U+10FFFF become U+FFFD). The output is
// never scanned again.
std::wstring DecodeCharRefs(const CharRefTable& table, const std::wstring& text);

}  // namespace bbs
