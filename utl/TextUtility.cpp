/*
 * Turns text from one form into another: bytes to URL escapes, wide text to and from UTF-8, gzip
 * data to plain bytes, and text to lines or half-width characters. The functions stand alone,
 * except that UrlEncode asks IsUrlUnreserved about each byte. The UTF-8, gzip and line functions
 * swallow exceptions.
 */
#include "utl/TextUtility.h"

#include <boost/regex.hpp>

#include "platform/http/Gzip.h"
#include "platform/text/WidthFold.h"
#include "platform/text/Utf8.h"

namespace utl {

bool IsUrlUnreserved(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '*' ||
         c == '-' || c == '.' || c == '_';
}

std::string UrlEncode(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);
  for (char ch : bytes) {
    // A negative char would index outside kHex; as unsigned, 0xE3 gives "%E3".
    const auto c = static_cast<unsigned char>(ch);
    if (IsUrlUnreserved(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string ToNarrow(std::wstring_view text) {
  const auto nul = text.find(L'\0');
  if (nul != std::wstring_view::npos) text = text.substr(0, nul);
  try {
    return qvl::text::ToUtf8(text);
  } catch (...) {
    return {};
  }
}

std::wstring ToWide(std::string_view bytes) {
  const auto nul = bytes.find('\0');
  if (nul != std::string_view::npos) bytes = bytes.substr(0, nul);
  try {
    return qvl::text::FromUtf8(bytes);
  } catch (...) {
    return {};
  }
}

bool GzipDecompress(std::string& out, std::string_view in, std::size_t maxOut) {
  out.clear();
  bool ok = false;
  try {
    ok = qvl::http::GunzipBytes(in, out, maxOut);
  } catch (...) {
    ok = false;
  }
  if (!ok) out.clear();
  return ok;
}

void SplitLines(const std::wstring& text, bool trim, const std::function<void(const std::wstring&)>& each) {
  try {
    // CR LF stands before the single characters so that the pair counts as one break. Both
    // patterns are compiled once, on the first call.
    static const boost::wregex plain(L"(?:\\r\\n|[\\n\\r\\f\\v\\x{85}\\x{2028}\\x{2029}])|\\z");
    static const boost::wregex trimmed(
        L"\\A\\s|\\s*(?:\\r\\n|[\\n\\r\\f\\v\\x{85}\\x{2028}\\x{2029}])\\s*|\\s*\\z");
    const auto& separator = trim ? trimmed : plain;
    auto start = text.begin();
    for (boost::wsregex_iterator it(text.begin(), text.end(), separator), end; it != end; ++it) {
      each(std::wstring(start, (*it)[0].first));
      start = (*it)[0].second;
    }
    // The empty match at the end has already moved start there, so the last piece is not delivered
    // twice.
    if (start != text.end()) each(std::wstring(start, text.end()));
  } catch (...) {
    // the rest is skipped
  }
}

bool ToHalfWidth(const std::wstring& text, std::wstring& out) {
  if (text.empty()) return false;
  out = qvl::text::FoldToHalfWidth(text);
  return true;
}

}  // namespace utl
