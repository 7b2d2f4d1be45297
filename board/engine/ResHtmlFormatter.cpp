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

bool IsHyphen(wchar_t c) { return c == L'-' || c == 0xFF0D; }
bool IsBlank(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

}  // namespace

wchar_t ToHalfWidthDigit(wchar_t ch) { return ch >= 0xFF10 && ch <= 0xFF19 ? static_cast<wchar_t>(L'0' + (ch - 0xFF10)) : ch; }

std::wstring ToHalfWidthDigits(const std::wstring& text) {
  std::wstring out(text);
  for (auto& c : out) c = ToHalfWidthDigit(c);
  return out;
}

int ReadDecimal(const std::wstring& text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  long long v = 0;
  for (; i < text.size(); ++i) {
    const wchar_t c = ToHalfWidthDigit(text[i]);
    if (c < L'0' || c > L'9') break;
    v = v * 10 + (c - L'0');
    if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) return v > INT_MAX ? INT_MIN : static_cast<int>(-v);
  return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

bool ParseAnchorRange(const std::wstring& text, Range& range) {
  if (text.empty()) return false;
  std::set<int> values;
  std::size_t start = 0;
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
    static const boost::wregex split(L"([a-zA-Z0-9_]*:)(//.*)", kPerl);
    boost::wsmatch m;
    if (!boost::regex_match(text, m, split)) return false;
    std::wstring scheme = m[1].str();
    if (!FixUrlScheme(scheme)) return false;
    url = scheme + m[2].str();
    text = L"<a href=\"" + url + L"\">" + text + L"</a>";
    return true;
  } catch (...) {
    return false;
  }
}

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
  std::wstring text = m[0].str();
  if (m[1].matched) {
    std::wstring url;
    if (MakeUrlLink(text, url)) urls_.push_back(url);
  } else if (m[3].matched) {
    MakeAnchorLink(text, anchors_);
  } else if (m[5].matched) {
    std::wstring id;
    MakeIdLink(text, id);
  }
  return text;
}

void FormatResHtml(const std::wstring& name, std::wstring& message, std::vector<std::wstring>& urls,
                   std::vector<Range>& anchors) {
  try {
    if (const auto* re = LinkRule()) {
      const ResHtmlFormatter formatter(urls, anchors);
      std::wstring out;
      out.reserve(message.size() + message.size() / 2);
      auto last = message.cbegin();
      for (boost::wsregex_iterator it(message.cbegin(), message.cend(), *re), end; it != end; ++it) {
        out.append(last, (*it)[0].first);
        out += formatter(*it);
        last = (*it)[0].second;
      }
      out.append(last, message.cend());
      message.swap(out);
    }
  } catch (...) {
  }
  try {
    std::size_t b = 0;
    std::size_t e = name.size();
    while (b < e && IsBlank(name[b])) ++b;
    while (e > b && IsBlank(name[e - 1])) --e;
    if (b == e) return;
    for (std::size_t i = b; i < e; ++i)
      if (name[i] < L'0' || name[i] > L'9') return;
    Range r;
    if (ParseAnchorRange(name.substr(b, e - b), r)) anchors.push_back(r);
  } catch (...) {
  }
}

}  // namespace bbs
