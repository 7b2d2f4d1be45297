#include "board/engine/DatFields.h"

#include <boost/regex.hpp>

#include "platform/text/Utf8.h"

#include <array>
#include <cstdint>
#include <cstddef>
#include <locale>
#include <string_view>

namespace bbs {
namespace {

// The character classes the expressions use, from the locale they are compiled in.
class Classes {
 public:
  Classes() : ctype_(std::use_facet<std::ctype<wchar_t>>(locale_)) {
    for (wchar_t c = 0; c < 0x80; ++c) {
      asciiSpace_[c] = ctype_.is(std::ctype_base::space, c);
      asciiLower_[c] = ctype_.tolower(c);
    }
    // A character outside ASCII that folds onto '<' or '>' would change where tags start and
    // end; none does in the locales we run in, else every message takes the regex.
    for (char32_t c = 0x80; c < 0x110000; ++c) {
      if (c >= 0xD800 && c < 0xE000) continue;
      const wchar_t lower = ctype_.tolower(static_cast<wchar_t>(c));
      if (lower == L'<' || lower == L'>') bracketsFold_ = true;
    }
  }
  bool IsSpace(wchar_t c) const {
    return static_cast<std::uint32_t>(c) < 0x80 ? asciiSpace_[c]
                                                 : ctype_.is(std::ctype_base::space, c);
  }
  wchar_t Lower(wchar_t c) const {
    return static_cast<std::uint32_t>(c) < 0x80 ? asciiLower_[c] : ctype_.tolower(c);
  }
  bool BracketsFold() const { return bracketsFold_; }

 private:
  std::locale locale_;
  const std::ctype<wchar_t>& ctype_;
  std::array<bool, 0x80> asciiSpace_{};
  std::array<wchar_t, 0x80> asciiLower_{};
  bool bracketsFold_ = false;
};

const Classes& Chars() {
  static const Classes classes;
  return classes;
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The end of the run of digits from i.
std::size_t DigitsEnd(std::wstring_view s, std::size_t i) {
  while (i < s.size() && IsDigit(s[i])) ++i;
  return i;
}

// What '.' does not match, and what we do not reason about: such a field takes the regex.
bool IsLineBreakLike(wchar_t c) {
  const auto low = static_cast<std::uint32_t>(c) & 0xFFFF;
  return c == L'\n' || c == L'\r' || c == L'\f' || low == 0x85 || low == 0x2028 || low == 0x2029;
}

// Fields longer than this take the regex: the hand search is quadratic like it.
constexpr std::size_t kLongField = 256;

// The end of an anchor tag that starts with the '<' at i, or npos.
std::size_t AnchorEnd(std::wstring_view s, std::size_t i, const Classes& chars) {
  const std::size_t n = s.size();
  std::size_t j = i + 1;
  while (j < n && chars.IsSpace(s[j])) ++j;
  if (j < n && chars.Lower(s[j]) == L'/') {
    ++j;
    while (j < n && chars.IsSpace(s[j])) ++j;
  }
  if (j >= n || chars.Lower(s[j]) != L'a') return std::wstring_view::npos;
  ++j;
  if (j < n) {
    const wchar_t next = chars.Lower(s[j]);
    if (next >= L'a' && next <= L'z') return std::wstring_view::npos;
  }
  return s.find(L'>', j);
}

// Three ASCII digit runs joined by ':' starting at q.
bool TimeAt(std::wstring_view s, std::size_t q) {
  std::size_t e = DigitsEnd(s, q);
  if (e == q || e >= s.size() || s[e] != L':') return false;
  const std::size_t m = e + 1;
  e = DigitsEnd(s, m);
  if (e == m || e >= s.size() || s[e] != L':') return false;
  return DigitsEnd(s, e + 1) > e + 1;
}

}  // namespace

std::wstring StripAnchorTagsByRegex(const std::wstring& message) {
  static const boost::wregex anchor(L"<(?:\\s*?/)?\\s*?a(?![A-Za-z])[^>]*?>",
                                    boost::regex_constants::perl | boost::regex_constants::icase);
  return boost::regex_replace(message, anchor, L"", boost::regex_constants::format_literal);
}

bool ReadDateIdByRegex(const std::wstring& field, std::wstring& date, std::wstring& id) {
  static const boost::wregex dateTime(L"([0-9]+/[0-9]+/[0-9]+.*?)\\s*([0-9]+:[0-9]+:[0-9]+\\S*)");
  static const boost::wregex idText(L"ID:(\\S*)");
  boost::wsmatch m;
  if (!boost::regex_search(field, m, dateTime)) return false;
  date = m[1].str() + L" " + m[2].str();
  boost::wsmatch mi;
  id = boost::regex_search(field, mi, idText) ? mi[1].str() : std::wstring();
  return true;
}

namespace {

// Hands keep each piece of the message outside the anchor tags, in order; false when the
// message holds no anchor tag (nothing handed).
template <class Keep>
bool ForEachPieceOutsideAnchors(std::wstring_view s, const Classes& chars, Keep keep) {
  std::size_t at = s.find(L'<');
  std::size_t copied = 0;
  while (at != std::wstring_view::npos) {
    const std::size_t end = AnchorEnd(s, at, chars);
    if (end == std::wstring_view::npos) {
      at = s.find(L'<', at + 1);
      continue;
    }
    keep(s.substr(copied, at - copied));
    copied = end + 1;
    at = s.find(L'<', copied);
  }
  if (copied == 0) return false;
  keep(s.substr(copied));
  return true;
}

}  // namespace

std::wstring StripAnchorTags(const std::wstring& message) {
  if (message.find(L'<') == std::wstring::npos) return message;
  const Classes& chars = Chars();
  if (chars.BracketsFold()) return StripAnchorTagsByRegex(message);
  std::wstring out;
  if (!ForEachPieceOutsideAnchors(message, chars, [&out](std::wstring_view piece) { out.append(piece); }))
    return message;
  return out;
}

void StripAnchorTagsToUtf16(std::wstring_view message, std::u16string& out) {
  const Classes& chars = Chars();
  if (message.find(L'<') != std::wstring_view::npos && chars.BracketsFold()) {
    qvl::text::AppendUtf16(out, StripAnchorTagsByRegex(std::wstring(message)));
    return;
  }
  out.reserve(out.size() + message.size());
  if (!ForEachPieceOutsideAnchors(message, chars,
                                  [&out](std::wstring_view piece) { qvl::text::AppendUtf16(out, piece); }))
    qvl::text::AppendUtf16(out, message);
}

bool ReadDateId(std::wstring_view field, std::wstring& date, std::wstring& id) {
  const std::wstring_view s(field);
  const std::size_t n = s.size();
  if (n > kLongField) return ReadDateIdByRegex(std::wstring(field), date, id);
  for (const wchar_t c : s)
    if (IsLineBreakLike(c)) return ReadDateIdByRegex(std::wstring(field), date, id);
  const Classes& chars = Chars();

  // The leftmost start, then the backtracking order of the expression: the third number as
  // long as possible, the text after it as short as possible.
  for (std::size_t a = 0; a < n; ++a) {
    if (!IsDigit(s[a]) || (a > 0 && IsDigit(s[a - 1]))) continue;
    const std::size_t e1 = DigitsEnd(s, a);
    if (e1 >= n || s[e1] != L'/') continue;
    const std::size_t b = e1 + 1;
    const std::size_t e2 = DigitsEnd(s, b);
    if (e2 == b || e2 >= n || s[e2] != L'/') continue;
    const std::size_t c = e2 + 1;
    const std::size_t e3 = DigitsEnd(s, c);
    if (e3 == c) continue;
    for (std::size_t third = e3; third > c; --third) {
      for (std::size_t p = third; p <= n; ++p) {
        std::size_t q = p;
        while (q < n && chars.IsSpace(s[q])) ++q;
        if (!TimeAt(s, q)) continue;
        std::size_t r = q;
        while (r < n && !chars.IsSpace(s[r])) ++r;
        std::wstring found(s.substr(a, p - a));
        found += L' ';
        found.append(s.substr(q, r - q));
        date.swap(found);
        const std::size_t mark = s.find(L"ID:");
        if (mark == std::wstring_view::npos) {
          id.clear();
        } else {
          std::size_t end = mark + 3;
          while (end < n && !chars.IsSpace(s[end])) ++end;
          id.assign(s.substr(mark + 3, end - mark - 3));
        }
        return true;
      }
    }
  }
  return false;
}

}  // namespace bbs
