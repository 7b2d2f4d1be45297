#include "board/engine/DatFields.h"

#include <boost/regex.hpp>

#include "platform/text/Utf8.h"

#include <array>
#include <bit>
#include <bitset>
#include <cstdint>
#include <cstddef>
#include <locale>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
      if (c < 0x10000) bmpSpace_[c] = ctype_.is(std::ctype_base::space, static_cast<wchar_t>(c));
    }
  }
  bool IsSpace(wchar_t c) const {
    const auto u = static_cast<std::uint32_t>(c);
    if (u < 0x80) return asciiSpace_[u];
    // The date's weekday and the like are looked at in every post: no call into the locale.
    if (u < 0x10000) return bmpSpace_[u];
    return ctype_.is(std::ctype_base::space, c);
  }
  wchar_t Lower(wchar_t c) const {
    return static_cast<std::uint32_t>(c) < 0x80 ? asciiLower_[c] : ctype_.tolower(c);
  }
  bool BracketsFold() const { return bracketsFold_; }

 private:
  std::locale locale_;
  const std::ctype<wchar_t>& ctype_;
  std::array<bool, 0x80> asciiSpace_{};
  std::bitset<0x10000> bmpSpace_;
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

std::size_t FindInLine(std::wstring_view line, wchar_t c, std::size_t from) {
  const std::size_t n = line.size();
  const wchar_t* s = line.data();
  std::size_t i = from;
#if defined(__SSE2__)
  static_assert(sizeof(wchar_t) == 4);
  const __m128i wanted = _mm_set1_epi32(c);
  for (; i + 8 <= n; i += 8) {
    const __m128i a = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), wanted);
    const __m128i b = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 4)), wanted);
    if (_mm_movemask_epi8(_mm_or_si128(a, b)) == 0) continue;
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(a)) | static_cast<unsigned>(_mm_movemask_epi8(b)) << 16;
    return i + static_cast<std::size_t>(std::countr_zero(mask)) / 4;
  }
#endif
  for (; i < n; ++i)
    if (s[i] == c) return i;
  return std::wstring_view::npos;
}

std::size_t FindFieldSeparator(std::wstring_view line, std::size_t from) {
  const std::size_t n = line.size();
  const wchar_t* s = line.data();
  std::size_t i = from;
#if defined(__SSE2__)
  // Each '<' with the '>' after it: the tags of a message are passed over, not stopped at.
  const __m128i open = _mm_set1_epi32(L'<'), close = _mm_set1_epi32(L'>');
  const auto at = [&](std::size_t k) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k + 1));
    return _mm_and_si128(_mm_cmpeq_epi32(here, open), _mm_cmpeq_epi32(next, close));
  };
  for (; i + 9 <= n; i += 8) {
    const __m128i a = at(i);
    const __m128i b = at(i + 4);
    if (_mm_movemask_epi8(_mm_or_si128(a, b)) == 0) continue;
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(a)) | static_cast<unsigned>(_mm_movemask_epi8(b)) << 16;
    return i + static_cast<std::size_t>(std::countr_zero(mask)) / 4;
  }
#endif
  for (; i + 1 < n; ++i)
    if (s[i] == L'<' && s[i + 1] == L'>') return i;
  return std::wstring_view::npos;
}

std::size_t CountLineFeeds(std::string_view bytes) {
  const std::size_t n = bytes.size();
  const char* s = bytes.data();
  std::size_t count = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Counted in each byte of a vector for up to 255 vectors, then summed.
  const __m128i feed = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
  __m128i sums = zero;
  while (i + 16 <= n) {
    __m128i counts = zero;
    for (int k = 0; k < 255 && i + 16 <= n; ++k, i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(v, feed));
    }
    sums = _mm_add_epi64(sums, _mm_sad_epu8(counts, zero));
  }
  count = static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
          static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
#endif
  for (; i < n; ++i) count += s[i] == '\n';
  return count;
}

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
  std::size_t at = FindInLine(s, L'<', 0);
  std::size_t copied = 0;
  while (at != std::wstring_view::npos) {
    const std::size_t end = AnchorEnd(s, at, chars);
    if (end == std::wstring_view::npos) {
      at = FindInLine(s, L'<', at + 1);
      continue;
    }
    keep(s.substr(copied, at - copied));
    copied = end + 1;
    at = FindInLine(s, L'<', copied);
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
  if (chars.BracketsFold() && message.find(L'<') != std::wstring_view::npos) {
    qvl::text::AppendUtf16(out, StripAnchorTagsByRegex(std::wstring(message)));
    return;
  }
  // Sized to what is kept before it is written: a thread keeps every message, and a buffer the
  // size of the message with its tags would be shed again by a copy. The pieces are kept for
  // the writing when there are not too many of them.
  std::array<std::wstring_view, 32> pieces;
  std::size_t count = 0;
  std::size_t kept = 0;
  const bool anchors = ForEachPieceOutsideAnchors(message, chars, [&](std::wstring_view piece) {
    if (count < pieces.size()) pieces[count] = piece;
    ++count;
    kept += piece.size();
  });
  if (!anchors) {
    qvl::text::AppendUtf16(out, message);
    return;
  }
  out.reserve(out.size() + kept);
  if (count <= pieces.size()) {
    for (std::size_t i = 0; i < count; ++i) qvl::text::AppendUtf16(out, pieces[i]);
  } else {
    ForEachPieceOutsideAnchors(message, chars, [&out](std::wstring_view piece) { qvl::text::AppendUtf16(out, piece); });
  }
}

namespace {

// Where ReadDateId finds its date ("day time", from the two pieces) and its ID; false when the
// field holds no date and time or the hand reader cannot be sure (*byRegex then).
struct DateIdPieces {
  std::wstring_view day;
  std::wstring_view time;
  std::wstring_view id;
};

bool FindDateId(std::wstring_view s, DateIdPieces& found, bool& byRegex) {
  byRegex = false;
  const std::size_t n = s.size();
  if (n > kLongField) {
    byRegex = true;
    return false;
  }
  for (const wchar_t c : s) {
    if (IsLineBreakLike(c)) {
      byRegex = true;
      return false;
    }
  }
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
        found.day = s.substr(a, p - a);
        found.time = s.substr(q, r - q);
        const std::size_t mark = s.find(L"ID:");
        if (mark == std::wstring_view::npos) {
          found.id = {};
        } else {
          std::size_t end = mark + 3;
          while (end < n && !chars.IsSpace(s[end])) ++end;
          found.id = s.substr(mark + 3, end - mark - 3);
        }
        return true;
      }
    }
  }
  return false;
}

}  // namespace

bool ReadDateId(std::wstring_view field, std::wstring& date, std::wstring& id) {
  DateIdPieces found;
  bool byRegex = false;
  if (!FindDateId(field, found, byRegex)) return byRegex && ReadDateIdByRegex(std::wstring(field), date, id);
  std::wstring joined;
  joined.reserve(found.day.size() + 1 + found.time.size());
  joined.append(found.day).append(1, L' ').append(found.time);
  date.swap(joined);
  SetField(id, found.id);
  return true;
}

bool ReadDateId(std::wstring_view field, std::u16string& date, std::wstring& id) {
  DateIdPieces found;
  bool byRegex = false;
  if (!FindDateId(field, found, byRegex)) {
    std::wstring wide;
    if (!byRegex || !ReadDateIdByRegex(std::wstring(field), wide, id)) return false;
    date = qvl::text::ToUtf16(wide);
    return true;
  }
  std::u16string joined;
  joined.reserve(found.day.size() + 1 + found.time.size());
  qvl::text::AppendUtf16(joined, found.day);
  joined += u' ';
  qvl::text::AppendUtf16(joined, found.time);
  date.swap(joined);
  SetField(id, found.id);
  return true;
}

}  // namespace bbs
