#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Converts board texts between wide text and the boards' code pages: 932 (Windows-31J),
// 51932 (EUC-JP as Windows writes it) and 65001 (UTF-8).
class Mlang {
public:
  static Mlang& GetInstance();
  virtual ~Mlang();

  // Bytes that the code page cannot map become U+FFFD and a zero byte becomes U+FFFD too,
  // so non-empty input never gives an empty text. Empty only for an unknown code page.
  std::wstring ToWide(const char* bytes, std::size_t count, int codePage) const;
  // The same into out, whose room is used again (one buffer for a text's every line); false, out
  // empty, where the above gives an empty text.
  bool ToWide(const char* bytes, std::size_t count, int codePage, std::wstring& out) const;
  std::wstring ToWide(const std::vector<char>& bytes, int codePage) const;
  std::wstring ToWide(const std::string& bytes, int codePage) const;

  // Characters the code page cannot hold get the converter's substitute. Empty for an
  // unknown code page.
  std::string FromWide(const wchar_t* text, std::size_t count, int codePage) const;
  std::string FromWide(const std::wstring& text, int codePage) const;

private:
  Mlang() = default;
};
