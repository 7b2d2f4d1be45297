/*
 * Prepares and runs wide-character regex searches and converts text between widths, encodings and
 * URL form. RegexMatchWithOptions compiles through CompileRegexWithOptions, which gets its text
 * from PrepareRegexPattern, and passes the result to RegexSearch. LiteralAlternatives reads the
 * same prepared text to tell whether plain substring searches would do. The escaping functions and
 * UrlEncode build their result in a local string and swap it in last, so an exception leaves the
 * caller's string as it was.
 */
#include "recorder/channels/TextUtilities.h"

#include <exception>

#include "platform/net/Resolver.h"
#include "platform/text/Utf8.h"
#include "platform/text/WidthFold.h"

namespace {

// Leaves out ] and }, which IsSyntaxChar adds for LiteralAlternatives; EscapeRegexMetachars
// therefore passes both through unescaped.
bool IsLiteralRegexMetachar(wchar_t c) {
  switch (c) {
    case L'[': case L'{': case L'(': case L')': case L'\\': case L'*':
    case L'+': case L'?': case L'|': case L'^': case L'$': case L'.':
      return true;
    default:
      return false;
  }
}

// Every character with a meaning of its own in the perl syntax outside a character class.
bool IsSyntaxChar(wchar_t c) { return IsLiteralRegexMetachar(c) || c == L']' || c == L'}'; }

// The half-width text a full-width metacharacter is escaped to, or nullptr.
const wchar_t* EscapedFullWidth(wchar_t c) {
  switch (c) {
    case L'\uFF3B': return L"\\[";
    case L'\uFF5B': return L"\\{";
    case L'\uFF08': return L"\\(";
    case L'\uFF09': return L"\\)";
    // The full-width yen sign counts as a backslash, since Japanese encodings show the backslash
    // code as a yen sign.
    case L'\uFFE5': return L"\\\\";
    case L'\uFF3C': return L"\\\\";
    case L'\uFF0A': return L"\\*";
    case L'\uFF0B': return L"\\+";
    case L'\uFF1F': return L"\\?";
    case L'\uFF5C': return L"\\|";
    case L'\uFF3E': return L"\\^";
    case L'\uFF04': return L"\\$";
    case L'\uFF0E': return L"\\.";
    default: return nullptr;
  }
}

// The set is that of HTML form encoding, so "~" is not in it and becomes %7E.
bool IsUrlUnreserved(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') ||
         c == L'-' || c == L'_' || c == L'.' || c == L'*';
}

}  // namespace

std::optional<boost::wregex> CompileRegexWithOptions(const std::wstring& pattern, bool ignoreCase,
                                                     bool ignoreWidth) {
  try {
    const std::wstring prepared = PrepareRegexPattern(pattern, ignoreWidth);
    // With no_except Boost records a syntax error in status() instead of throwing; the catch below
    // is for what still throws, such as a failed allocation.
    auto flags = boost::regex_constants::perl | boost::regex_constants::no_except;
    if (ignoreCase) flags |= boost::regex_constants::icase;
    boost::wregex re(prepared, flags);
    if (re.status() != 0) return std::nullopt;
    return re;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::wstring PrepareRegexPattern(const std::wstring& pattern, bool ignoreWidth) {
  std::wstring prepared = pattern;
  if (ignoreWidth) {
    // Must come before the folding: "（笑）" becomes "\(笑\)", while folding first would give "(笑)", a
    // group that matches 笑 alone.
    EscapeFullWidthRegexMetachars(prepared);
    ToHalfWidth(prepared);
  }
  return prepared;
}

std::optional<std::vector<std::wstring>> LiteralAlternatives(std::wstring_view prepared) {
  // Starts with one empty alternative to collect into: "a\.b|c" gives "a.b" and "c".
  std::vector<std::wstring> out(1);
  for (std::size_t i = 0; i < prepared.size(); ++i) {
    const wchar_t c = prepared[i];
    if (c == L'|') {
      // An empty alternative matches every text, which a list of substrings to look for would not
      // express.
      if (out.back().empty()) return std::nullopt;
      out.emplace_back();
    } else if (c == L'\\') {
      // A backslash before another character, as in "\d", is an operator and not a literal, and a
      // trailing one has nothing to escape.
      if (i + 1 >= prepared.size() || !IsSyntaxChar(prepared[i + 1])) return std::nullopt;
      out.back().push_back(prepared[++i]);
    } else if (IsSyntaxChar(c)) {
      return std::nullopt;
    } else {
      out.back().push_back(c);
    }
  }
  if (out.back().empty()) return std::nullopt;
  return out;
}

bool RegexSearch(const boost::wregex& pattern, const std::wstring& text) {
  try {
    return boost::regex_search(text, pattern);
  } catch (const std::exception&) {
    return false;
  }
}

bool RegexMatchWithOptions(const std::wstring& text, const std::wstring& pattern, bool ignoreCase,
                           bool ignoreWidth) {
  const auto re = CompileRegexWithOptions(pattern, ignoreCase, ignoreWidth);
  if (!re) return false;
  if (!ignoreWidth) return RegexSearch(*re, text);
  // The caller's text stays as it is; only this copy is folded, to match the folded pattern.
  std::wstring folded = text;
  ToHalfWidth(folded);
  return RegexSearch(*re, folded);
}

std::size_t ToHalfWidth(std::wstring& text) {
  try {
    return qvl::text::FoldToHalfWidthInPlace(text);
  } catch (const std::exception&) {
    // A failed fold looks to the caller like a text that needed no change.
    return 0;
  }
}

std::size_t ToHalfWidthInPlace(std::wstring& text) { return ToHalfWidth(text); }

bool EscapeFullWidthRegexMetachars(std::wstring& text) {
  try {
    std::wstring out;
    // Each escape adds one character, so up to eight fit without growing the buffer.
    out.reserve(text.size() + 8);
    for (wchar_t c : text) {
      if (const wchar_t* escaped = EscapedFullWidth(c)) {
        out.append(escaped);
      } else {
        out.push_back(c);
      }
    }
    text.swap(out);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Not to be applied twice: "." becomes "\.", and a second pass would make that "\\\.".
bool EscapeRegexMetachars(std::wstring& text) {
  try {
    std::wstring out;
    out.reserve(text.size() + 8);
    for (wchar_t c : text) {
      if (IsLiteralRegexMetachar(c)) out.push_back(L'\\');
      out.push_back(c);
    }
    text.swap(out);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::wstring NarrowToWide(std::string_view text) {
  const auto zero = text.find('\0');
  if (zero != std::string_view::npos) text = text.substr(0, zero);
  std::wstring out;
  if (!qvl::text::FromUtf8Checked(text, out)) return {};
  return out;
}

std::string WideToNarrow(std::wstring_view text) {
  const auto zero = text.find(L'\0');
  if (zero != std::wstring_view::npos) text = text.substr(0, zero);
  // A lone surrogate has no UTF-8 form, so the whole text is refused rather than converted in
  // part.
  if (!qvl::text::IsUnicodeScalarText(text)) return {};
  return qvl::text::ToUtf8(text);
}

// Works on the digits and not on the value, so the smallest long long needs no negation.
std::wstring FormatThousands(long long value) {
  const std::wstring digits = std::to_wstring(value);
  const std::size_t sign = digits.front() == L'-' ? 1 : 0;
  std::wstring out = digits.substr(0, sign);
  for (std::size_t i = sign; i < digits.size(); ++i) {
    // For "-1234567" the commas go before positions 2 and 5, giving "-1,234,567"; the test against
    // sign prevents "-,123".
    if (i > sign && (digits.size() - i) % 3 == 0) out.push_back(L',');
    out.push_back(digits[i]);
  }
  return out;
}

bool UrlEncode(std::wstring_view input, std::wstring& output) {
  try {
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    std::wstring out;
    out.reserve(input.size() * 3);
    std::size_t i = 0;
    while (i < input.size()) {
      const wchar_t c = input[i];
      if (c == L' ') {
        out.push_back(L'+');
        ++i;
      } else if (IsUrlUnreserved(c)) {
        out.push_back(c);
        ++i;
      } else {
        // One run of characters to encode is converted together.
        std::size_t end = i;
        while (end < input.size() && input[end] != L' ' && !IsUrlUnreserved(input[end])) ++end;
        // The unsigned type keeps bytes from 0x80 up positive, so both halves index kHex within 0
        // to 15: 0xE3 becomes "%E3".
        for (unsigned char b : qvl::text::ToUtf8(input.substr(i, end - i))) {
          out.push_back(L'%');
          out.push_back(kHex[b >> 4]);
          out.push_back(kHex[b & 0x0F]);
        }
        i = end;
      }
    }
    // Swapping after the loop also lets input be a view of output itself.
    output.swap(out);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::wstring HostNameOfAddress(const std::wstring& tip) {
  // Without a colon find gives npos, and substr then takes the whole text.
  const std::wstring address = tip.substr(0, tip.find(L':'));
  if (address.empty()) return {};
  const std::string narrow = WideToNarrow(address);
  if (!narrow.empty()) {
    if (auto name = qvl::net::CurrentResolver().ReverseLookup(narrow)) {
      std::wstring wide = NarrowToWide(*name);
      if (!wide.empty()) return wide;
    }
  }
  return address;
}
