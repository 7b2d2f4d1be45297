/*
 * Turns the URLs, anchors and IDs of a message into HTML links and collects the URLs and the
 * referenced number ranges. FormatResHtml drives it: FindLink locates the next link,
 * ResHtmlFormatter picks the helper for its kind, and the helper rewrites that piece and reports
 * what it found into the caller's vectors. The hand scanner and the regular expression of LinkRule
 * describe one grammar, so a change to either has to be made in both. Helpers work on already
 * matched text and leave it as it was when they decline it.
 */
#include "board/engine/ResHtmlFormatter.h"

#include <climits>
#include <set>

namespace bbs {
namespace {

#define QVL_DIGIT L"[0-9\\x{FF10}-\\x{FF19}]"
#define QVL_GT L"(?:&gt;|\\x{FF1E})"
#define QVL_COMMA L"[,\\x{FF0C}]"
#define QVL_HYPHEN L"[\\-\\x{FF0D}]"
#define QVL_RANGE QVL_DIGIT L"+(?:" QVL_HYPHEN QVL_DIGIT L"+)*"

constexpr auto kPerl = boost::regex_constants::perl;

// Compiled once and kept for the life of the process; null when compilation throws, so callers
// test it. Groups 1, 3 and 5 tell a URL, an anchor and an ID apart; adding a capturing group
// shifts the numbers that the formatter and FindLinkByRegex rely on.
const boost::wregex* LinkRule() {
  static const boost::wregex* re = [] () -> const boost::wregex* {
    try {
      return new boost::wregex(L"([a-zA-Z0-9_]*:)(//[a-zA-Z0-9_#$@&!?~:;.,=%/*+\\-]+)"
                               L"|(" QVL_GT QVL_GT L"?)(" QVL_RANGE L"(?:" QVL_COMMA QVL_RANGE L")*)"
                               L"|ID:([!-~]{8}[OQo0]?)",
                               kPerl);
    } catch (...) {
      return nullptr;
    }
  }();
  return re;
}

// Matches one piece of an anchor at a time, either the leading marks or a comma, plus the range
// behind it: ">>1,3-5" gives ">>1" and ",3-5".
const boost::wregex* AnchorPiece() {
  static const boost::wregex* re = [] () -> const boost::wregex* {
    try {
      return new boost::wregex(L"(" QVL_GT QVL_GT L"?|" QVL_COMMA L")(" QVL_RANGE L")", kPerl);
    } catch (...) {
      return nullptr;
    }
  }();
  return re;
}

bool IsWordChar(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_';
}

bool IsHyphen(wchar_t c) { return c == L'-' || c == 0xFF0D; }
bool IsAsciiBlank(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

}  // namespace

wchar_t ToHalfWidthDigit(wchar_t ch) { return ch >= 0xFF10 && ch <= 0xFF19 ? static_cast<wchar_t>(L'0' + (ch - 0xFF10)) : ch; }

std::wstring ToHalfWidthDigits(const std::wstring& text) {
  std::wstring out(text);
  for (auto& c : out) c = ToHalfWidthDigit(c);
  return out;
}

int ReadDecimal(const std::wstring& text) {
  std::size_t i = 0;
  while (i < text.size() && IsAsciiBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  long long v = 0;
  for (; i < text.size(); ++i) {
    const wchar_t c = ToHalfWidthDigit(text[i]);
    if (c < L'0' || c > L'9') break;
    v = v * 10 + (c - L'0');
    // Held at INT_MAX + 1, so that any number of digits cannot overflow v, while the sign below
    // can still choose between INT_MIN and INT_MAX.
    if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) return v > INT_MAX ? INT_MIN : static_cast<int>(-v);
  return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

bool ParseAnchorRange(const std::wstring& text, Range& range) {
  if (text.empty()) return false;
  std::set<int> values;
  std::size_t start = 0;
  // Runs one step past the end to close the last piece. "1-9-4" collects 1, 4 and 9 and gives 1 to
  // 9. An empty piece before a hyphen reads as 0, so "-5" gives 0 to 5, but one after the last
  // hyphen is left out: "5-" is just 5.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !IsHyphen(text[i])) continue;
    if (i < text.size() || i > start) values.insert(ReadDecimal(text.substr(start, i - start)));
    start = i + 1;
  }
  if (values.empty()) return false;
  range.first = *values.begin();
  range.last = *values.rbegin();
  return true;
}

bool FixUrlScheme(std::wstring& scheme) {
  try {
    // Searched, not matched from the start, so only the tail counts: "ftp:" ends in "tp:" and
    // becomes "http:". The optional "s" is carried over, as in "ttps:" to "https:".
    static const boost::wregex re(L"(?:http|ttp|tp)(s)?:$", kPerl);
    boost::wsmatch m;
    if (!boost::regex_search(scheme, m, re, boost::match_single_line)) return false;
    scheme = L"http" + m[1].str() + L":";
    return true;
  } catch (...) {
    return false;
  }
}

bool MakeUrlLink(std::wstring& text, std::wstring& url) {
  try {
    // ([a-zA-Z0-9_]*:)(//.*) as a whole; a text with a line break takes the expression.
    std::wstring scheme, rest;
    if (text.find_first_of(L"\n\r\f\u0085\u2028\u2029") == std::wstring::npos) {
      std::size_t colon = 0;
      while (colon < text.size() && IsWordChar(text[colon])) ++colon;
      // colon + 1 is at most the text's size, which compare accepts; a remainder that is too short
      // simply compares unequal.
      if (colon >= text.size() || text[colon] != L':' || text.compare(colon + 1, 2, L"//") != 0) return false;
      scheme = text.substr(0, colon + 1);
      rest = text.substr(colon + 1);
    } else {
      static const boost::wregex split(L"([a-zA-Z0-9_]*:)(//.*)", kPerl);
      boost::wsmatch m;
      if (!boost::regex_match(text, m, split)) return false;
      scheme = m[1].str();
      rest = m[2].str();
    }
    if (!FixUrlScheme(scheme)) return false;
    url = scheme + rest;
    // The link target has the mended scheme, the visible text stays as typed. Neither is escaped
    // here, so the text has to be a match of the link grammar, whose URL characters include no
    // quotes or angle brackets.
    text = L"<a href=\"" + url + L"\">" + text + L"</a>";
    return true;
  } catch (...) {
    return false;
  }
}

// Gives every piece of an anchor list its own link and range. For ">>1,3-5" the first link shows
// ">>1" and the second "3-5", with the comma left between them as plain text; the ranges added are
// 1 to 1 and 3 to 5.
void MakeAnchorLink(std::wstring& text, std::vector<Range>& anchors) {
  const auto* re = AnchorPiece();
  if (!re) return;
  try {
    std::wstring out;
    auto last = text.cbegin();
    for (boost::wsregex_iterator it(text.cbegin(), text.cend(), *re), end; it != end; ++it) {
      const auto& m = *it;
      out.append(last, m[0].first);
      last = m[0].second;
      const std::wstring mark = m[1].str();
      const std::wstring rangeText = m[2].str();
      Range r;
      if (!ParseAnchorRange(rangeText, r)) {
        out += m[0].str();
        continue;
      }
      const bool comma = mark == L"," || mark == L"\xFF0C";
      if (comma) out += mark;
      out += L"<a class=\"anchor:" + rangeText + L"\" href=\"\">" + (comma ? rangeText : m[0].str()) + L"</a>";
      anchors.push_back(r);
    }
    out.append(last, text.cend());
    text.swap(out);
  } catch (...) {
  }
}

// Only the label "ID:" becomes the link; the id follows it as plain text and is escaped just for
// the class attribute, since its characters may include a quote.
bool MakeIdLink(std::wstring& text, std::wstring& id) {
  if (text.size() < 3 || text.compare(0, 3, L"ID:") != 0) return false;
  id = text.substr(3);
  text = L"<a class=\"id:" + EscapeAttribute(id) + L"\" href=\"\">ID:</a>" + id;
  return true;
}

std::wstring EscapeAttribute(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    switch (c) {
      case L'&': out += L"&amp;"; break;
      case L'"': out += L"&quot;"; break;
      case L'<': out += L"&lt;"; break;
      case L'>': out += L"&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::wstring ResHtmlFormatter::operator()(const boost::wsmatch& m) const {
  if (m[1].matched) return (*this)(LinkMatch::kUrl, m[0].str());
  if (m[3].matched) return (*this)(LinkMatch::kAnchor, m[0].str());
  if (m[5].matched) return (*this)(LinkMatch::kId, m[0].str());
  return m[0].str();
}

// The text comes back unchanged when its helper declines it. A URL with a scheme that cannot be
// mended is therefore neither linked nor recorded.
std::wstring ResHtmlFormatter::operator()(LinkMatch::Kind kind, std::wstring text) const {
  switch (kind) {
    case LinkMatch::kUrl: {
      std::wstring url;
      if (MakeUrlLink(text, url)) urls_.push_back(url);
      break;
    }
    case LinkMatch::kAnchor:
      MakeAnchorLink(text, anchors_);
      break;
    case LinkMatch::kId: {
      std::wstring id;
      MakeIdLink(text, id);
      break;
    }
  }
  return text;
}

namespace {

bool IsUrlChar(wchar_t c) {
  if (IsWordChar(c)) return true;
  switch (c) {
    case L'#': case L'$': case L'@': case L'&': case L'!': case L'?': case L'~': case L':':
    case L';': case L'.': case L',': case L'=': case L'%': case L'/': case L'*': case L'+':
    case L'-':
      return true;
    default:
      return false;
  }
}
bool IsAnchorDigit(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= 0xFF10 && c <= 0xFF19); }
bool IsAnchorComma(wchar_t c) { return c == L',' || c == 0xFF0C; }

// The length of a ">" ("&gt;" or U+FF1E) at i, 0 for none.
std::size_t GtAt(const std::wstring& s, std::size_t i) {
  if (i >= s.size()) return 0;
  if (s[i] == 0xFF1E) return 1;
  return s.compare(i, 4, L"&gt;") == 0 ? 4 : 0;
}

std::size_t AnchorDigitsEnd(const std::wstring& s, std::size_t i) {
  while (i < s.size() && IsAnchorDigit(s[i])) ++i;
  return i;
}

// The end of digits(-digits)* from i (digits at i known).
std::size_t RangeEnd(const std::wstring& s, std::size_t i) {
  // A hyphen belongs to the range only with a digit behind it: in "3-5-" the end lies after the 5.
  i = AnchorDigitsEnd(s, i);
  while (i + 1 < s.size() && IsHyphen(s[i]) && IsAnchorDigit(s[i + 1])) i = AnchorDigitsEnd(s, i + 1);
  return i;
}

}  // namespace

// The leftmost link wins, and at one position a URL is tried before an anchor and an anchor before
// an ID, the order of the alternatives in LinkRule.
bool FindLink(const std::wstring& s, std::size_t from, LinkMatch& match) {
  const std::size_t n = s.size();
  // A failed URL try from a word character fails from every later one up to the same ':'.
  std::size_t urlFailsUntil = 0;
  for (std::size_t i = from; i < n; ++i) {
    const wchar_t c = s[i];
    if ((IsWordChar(c) || c == L':') && i >= urlFailsUntil) {
      std::size_t e = i;
      while (e < n && IsWordChar(s[e])) ++e;
      // The bounds test comes first and covers the reads up to e + 3. At least one URL character
      // has to follow the two slashes.
      if (e + 3 < n && s[e] == L':' && s[e + 1] == L'/' && s[e + 2] == L'/' && IsUrlChar(s[e + 3])) {
        std::size_t end = e + 4;
        while (end < n && IsUrlChar(s[end])) ++end;
        match = {i, end, LinkMatch::kUrl};
        return true;
      }
      // In "abc:def" the try at "a" stops at the colon, so "b", "c" and the colon are skipped and
      // the next try is at "d". Without this a long word would be scanned again from each of its
      // characters.
      urlFailsUntil = e + 1;
    }
    if (const std::size_t g = GtAt(s, i)) {
      std::size_t q = i + g;
      // Takes a second mark if there is one, never a third: with three marks before a 5, the try
      // at the first fails and the link begins at the second.
      q += GtAt(s, q);
      if (q < n && IsAnchorDigit(s[q])) {
        q = RangeEnd(s, q);
        while (q + 1 < n && IsAnchorComma(s[q]) && IsAnchorDigit(s[q + 1])) q = RangeEnd(s, q + 1);
        match = {i, q, LinkMatch::kAnchor};
        return true;
      }
    }
    // Eleven characters are "ID:" and eight printable ones; a ninth is taken only if it is O, Q, o
    // or 0, so "ID:abcdEFG10" is matched to its end at 12.
    if (c == L'I' && i + 11 <= n && s[i + 1] == L'D' && s[i + 2] == L':') {
      bool printable = true;
      for (std::size_t k = i + 3; k < i + 11 && printable; ++k) printable = s[k] >= L'!' && s[k] <= L'~';
      if (printable) {
        std::size_t end = i + 11;
        if (end < n && (s[end] == L'O' || s[end] == L'Q' || s[end] == L'o' || s[end] == L'0')) ++end;
        match = {i, end, LinkMatch::kId};
        return true;
      }
    }
  }
  return false;
}

bool FindLinkByRegex(const std::wstring& text, std::size_t from, LinkMatch& match) {
  const auto* re = LinkRule();
  if (!re || from > text.size()) return false;
  boost::wsmatch m;
  // Tells Boost that the character before the start may be looked at, as the search begins inside
  // the text.
  const auto flags = from > 0 ? boost::match_prev_avail : boost::match_default;
  if (!boost::regex_search(text.cbegin() + static_cast<std::ptrdiff_t>(from), text.cend(), m, *re, flags))
    return false;
  match.begin = static_cast<std::size_t>(m[0].first - text.cbegin());
  match.end = static_cast<std::size_t>(m[0].second - text.cbegin());
  match.kind = m[1].matched ? LinkMatch::kUrl : m[3].matched ? LinkMatch::kAnchor : LinkMatch::kId;
  return true;
}

void FormatResHtml(const std::wstring& name, std::wstring& message, std::vector<std::wstring>& urls,
                   std::vector<Range>& anchors) {
  try {
    const ResHtmlFormatter formatter(urls, anchors);
    LinkMatch link;
    if (FindLink(message, 0, link)) {
      std::wstring out;
      out.reserve(message.size() + message.size() / 2);
      std::size_t last = 0;
      do {
        out.append(message, last, link.begin - last);
        out += formatter(link.kind, message.substr(link.begin, link.end - link.begin));
        // The search goes on in the original message behind the last link, so markup just written
        // to out is not scanned for links.
        last = link.end;
      } while (FindLink(message, last, link));
      out.append(message, last);
      message.swap(out);
    }
  } catch (...) {
  }
  // A separate try block, so a failure in the message does not keep the name from being counted.
  try {
    std::size_t b = 0;
    std::size_t e = name.size();
    while (b < e && IsAsciiBlank(name[b])) ++b;
    while (e > b && IsAsciiBlank(name[e - 1])) --e;
    // From here on the trimmed name has to be ASCII digits throughout: " 12 " adds 12 to 12, while
    // "1-2" or full-width digits add nothing.
    if (b == e) return;
    for (std::size_t i = b; i < e; ++i)
      if (name[i] < L'0' || name[i] > L'9') return;
    Range r;
    if (ParseAnchorRange(name.substr(b, e - b), r)) anchors.push_back(r);
  } catch (...) {
  }
}

}  // namespace bbs
