#include "utl/Mlang.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/text/CodePage.h"

Mlang& Mlang::GetInstance() {
  static Mlang instance;
  return instance;
}

Mlang::~Mlang() = default;

std::wstring Mlang::ToWide(const char* bytes, std::size_t count, int codePage) const {
  std::wstring out;
  ToWide(bytes, count, codePage, out);
  return out;
}

bool Mlang::ToWide(const char* bytes, std::size_t count, int codePage, std::wstring& out) const {
  bool decoded = false;
  out.clear();  // decoded in its room
  try {
    decoded = count != 0 && bytes != nullptr &&
              qvl::text::DecodeCodePage(codePage, std::string_view(bytes, count), out);
  } catch (...) {
  }
  if (!decoded) {
    out.clear();
    return false;
  }
  // A zero byte must not cut the text or leak a NUL into HTML. Looked for in the bytes, which
  // are read anyway and a fraction of the text's size: a zero character comes of a zero byte
  // alone in every code page (bad bytes become U+FFFD), and a board's text seldom holds one.
  if (std::memchr(bytes, '\0', count) != nullptr) std::replace(out.begin(), out.end(), L'\0', L'\uFFFD');
  return true;
}

std::wstring Mlang::ToWide(const std::vector<char>& bytes, int codePage) const {
  return ToWide(bytes.data(), bytes.size(), codePage);
}

std::wstring Mlang::ToWide(const std::string& bytes, int codePage) const {
  return ToWide(bytes.data(), bytes.size(), codePage);
}

std::string Mlang::FromWide(const wchar_t* text, std::size_t count, int codePage) const {
  std::string out;
  if (count == 0 || text == nullptr) return out;
  try {
    if (!qvl::text::EncodeCodePage(codePage, std::wstring_view(text, count), out)) return {};
  } catch (...) {
    return {};
  }
  return out;
}

std::string Mlang::FromWide(const std::wstring& text, int codePage) const {
  return FromWide(text.data(), text.size(), codePage);
}
