#include "board/engine/RemoteText.h"

#include <array>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>
#include <cwctype>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/text/Utf8.h"

namespace bbs {
namespace {

using Policy = SanitizeRule;

// The characters looked at are ASCII: one set of tests serves wide text and the UTF-16 a post holds.
bool IsAsciiAlpha(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool IsAsciiDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsHex(char32_t c) { return IsAsciiDigit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F'); }
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f'; }
wchar_t Lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c; }

std::wstring LowerAscii(std::wstring_view s) {
  std::wstring out(s);
  for (auto& c : out) c = Lower(c);
  return out;
}

// Length of a valid character reference at text[i] ('&'), or 0.
template <class C>
std::size_t CharRefLength(std::basic_string_view<C> text, std::size_t i) {
  std::size_t j = i + 1;
  const std::size_t n = text.size();
  if (j < n && text[j] == C('#')) {
    ++j;
    const bool hex = j < n && (text[j] == C('x') || text[j] == C('X'));
    if (hex) ++j;
    const std::size_t start = j;
    while (j < n && j - start < 8 && (hex ? IsHex(text[j]) : IsAsciiDigit(text[j]))) ++j;
    if (j == start || j >= n || text[j] != C(';')) return 0;
    return j + 1 - i;
  }
  const std::size_t start = j;
  if (j >= n || !IsAsciiAlpha(text[j])) return 0;
  while (j < n && j - start < 32 && (IsAsciiAlpha(text[j]) || IsAsciiDigit(text[j]))) ++j;
  if (j >= n || text[j] != C(';')) return 0;
  return j + 1 - i;
}

struct Tag {
  bool closing = false;
  std::wstring name;  // lower case
  bool nameEnded = true;  // the name ends the text or is followed by a blank or '/'
  std::vector<std::pair<std::wstring, std::wstring>> attributes;  // lower-case names
  bool wellFormed = true;  // every attribute parsed cleanly
};

Tag ParseTag(std::wstring_view t) {  // t is the text between '<' and '>'
  Tag tag;
  std::size_t i = 0;
  if (i < t.size() && t[i] == L'/') {
    tag.closing = true;
    ++i;
  }
  const std::size_t start = i;
  while (i < t.size() && (IsAsciiAlpha(t[i]) || IsAsciiDigit(t[i]))) ++i;
  tag.name = LowerAscii(t.substr(start, i - start));
  tag.nameEnded = i == t.size() || IsSpace(t[i]) || t[i] == L'/';
  while (i < t.size()) {
    while (i < t.size() && IsSpace(t[i])) ++i;
    if (i >= t.size()) break;
    if (t[i] == L'/' && i + 1 == t.size()) break;
    const std::size_t ns = i;
    while (i < t.size() && !IsSpace(t[i]) && t[i] != L'=' && t[i] != L'/') ++i;
    if (i == ns) {
      tag.wellFormed = false;
      ++i;
      continue;
    }
    std::wstring attr = LowerAscii(t.substr(ns, i - ns));
    while (i < t.size() && IsSpace(t[i])) ++i;
    std::wstring value;
    if (i < t.size() && t[i] == L'=') {
      ++i;
      while (i < t.size() && IsSpace(t[i])) ++i;
      if (i < t.size() && (t[i] == L'"' || t[i] == L'\'')) {
        const wchar_t q = t[i++];
        const std::size_t vs = i;
        while (i < t.size() && t[i] != q) ++i;
        if (i >= t.size()) tag.wellFormed = false;
        value = t.substr(vs, i - vs);
        if (i < t.size()) ++i;
      } else {
        const std::size_t vs = i;
        while (i < t.size() && !IsSpace(t[i])) ++i;
        value = t.substr(vs, i - vs);
      }
    }
    tag.attributes.emplace_back(std::move(attr), std::move(value));
  }
  return tag;
}

bool IsColorValue(const std::wstring& v) {
  std::size_t i = v.size() > 0 && v[0] == L'#' ? 1 : 0;
  const std::size_t digits = v.size() - i;
  bool hex = digits == 3 || digits == 6;
  for (std::size_t j = i; j < v.size(); ++j) hex = hex && IsHex(v[j]);
  if (hex) return true;
  if (i == 1 || v.empty() || v.size() > 20) return false;
  for (wchar_t c : v)
    if (!IsAsciiAlpha(c)) return false;
  return true;
}

bool IsSizeValue(const std::wstring& v) {
  std::size_t i = !v.empty() && (v[0] == L'+' || v[0] == L'-') ? 1 : 0;
  return v.size() == i + 1 && v[i] >= L'1' && v[i] <= L'7';
}

bool DropsContent(const std::wstring& name) {
  static const std::array<std::wstring_view, 5> names{L"script", L"style", L"iframe", L"object", L"template"};
  for (auto n : names)
    if (name == n) return true;
  return false;
}

// Names in lower case; looked up for every tag of every post.
bool IsPlainKept(std::wstring_view name) {
  switch (name.size()) {
    case 1: return name[0] == L'b' || name[0] == L'i' || name[0] == L'u' || name[0] == L's';
    case 2: return (name[0] == L'b' || name[0] == L'h') && name[1] == L'r';
    default: return false;
  }
}

bool IsKeptName(std::wstring_view name, Policy policy) {
  switch (policy) {
    case Policy::Plain: return false;
    case Policy::Name: return name == L"b";
    case Policy::Message: return IsPlainKept(name) || name == L"font";
  }
  return false;
}

// What a tag becomes; empty when it goes.
std::wstring KeptTag(const Tag& tag, std::wstring_view written, Policy policy) {
  if (!IsKeptName(tag.name, policy)) return {};
  if (policy == Policy::Name) {
    if (tag.attributes.empty()) return std::wstring(written);
    return tag.closing ? L"</b>" : L"<b>";
  }
  if (IsPlainKept(tag.name)) {
    if (tag.attributes.empty()) return std::wstring(written);
    return (tag.closing ? L"</" : L"<") + tag.name + L">";
  }
  if (tag.closing) return tag.attributes.empty() ? std::wstring(written) : L"</font>";
  bool asWritten = tag.wellFormed;
  std::wstring color;
  std::wstring size;
  for (const auto& [name, value] : tag.attributes) {
    if (name == L"color" && IsColorValue(value)) {
      color = value;
    } else if (name == L"size" && IsSizeValue(value)) {
      size = value;
    } else {
      asWritten = false;
    }
  }
  if (asWritten) return std::wstring(written);
  std::wstring out = L"<font";
  if (!color.empty()) out += L" color=\"" + color + L"\"";
  if (!size.empty()) out += L" size=\"" + size + L"\"";
  return out + L">";
}

// '"' or '&' (0x22, 0x26), '<' or '>' (0x3C, 0x3E): the characters KeptAsWritten looks at.
template <class C>
C LookedAt(C c) {
  return static_cast<C>(((c | 4) == 0x26) | ((c | 2) == 0x3E));
}

// The first character at or after i that KeptAsWritten looks at, or n; a vector of them at a time
// where it can: a post's text is mostly characters passed over.
template <class C>
std::size_t NextLookedAt(const C* s, std::size_t i, std::size_t n) {
#if defined(__SSE2__)
  static_assert(sizeof(C) == 2 || sizeof(C) == 4);
  constexpr std::size_t kLanes = 16 / sizeof(C);
  const auto same = [](__m128i a, __m128i b) {
    if constexpr (sizeof(C) == 2) return _mm_cmpeq_epi16(a, b);
    else return _mm_cmpeq_epi32(a, b);
  };
  const auto all = [](int v) {
    if constexpr (sizeof(C) == 2) return _mm_set1_epi16(static_cast<short>(v));
    else return _mm_set1_epi32(v);
  };
  const __m128i four = all(4), quoteOrAmp = all(0x26), two = all(2), angle = all(0x3E);
  for (; i + kLanes <= n; i += kLanes) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i hit = _mm_or_si128(same(_mm_or_si128(v, four), quoteOrAmp), same(_mm_or_si128(v, two), angle));
    if (const int mask = _mm_movemask_epi8(hit); mask != 0)
      return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask))) / sizeof(C);
  }
#endif
  while (i < n && LookedAt(s[i]) == 0) ++i;
  return i;
}

// Whether Sanitize gives the text back as it is: every tag one the policy keeps as written (a
// listed name and no attribute), every '&' a character reference, no other '<', '>' or '"'. What
// it is not sure of says no, and the text takes Sanitize. One scan, no copy: most fields hold none
// of these characters, and a message's <br> and &gt; are all kept as they are.
template <class C>
bool KeptAsWritten(std::basic_string_view<C> text, Policy policy) {
  const std::size_t n = text.size();
  for (std::size_t i = NextLookedAt(text.data(), 0, n); i < n; i = NextLookedAt(text.data(), i + 1, n)) {
    const C c = text[i];
    if (c == C('&')) {
      const std::size_t length = CharRefLength(text, i);
      if (length == 0) return false;
      i += length - 1;
    } else if (c == C('<')) {
      if (policy == Policy::Plain) return false;
      // A message's line break, by far the most frequent tag.
      if (policy == Policy::Message && i + 3 < n && text[i + 1] == C('b') && text[i + 2] == C('r') &&
          text[i + 3] == C('>')) {
        i += 3;
        continue;
      }
      std::size_t j = i + 1;
      if (j < n && text[j] == C('/')) ++j;
      const std::size_t start = j;
      while (j < n && j - start <= 4 && (IsAsciiAlpha(text[j]) || IsAsciiDigit(text[j]))) ++j;
      if (j - start > 4) return false;
      std::array<wchar_t, 4> name{};
      for (std::size_t k = start; k < j; ++k) name[k - start] = Lower(static_cast<wchar_t>(text[k]));
      if (!IsKeptName(std::wstring_view(name.data(), j - start), policy)) return false;
      while (j < n && IsSpace(text[j])) ++j;
      if (j < n && text[j] == C('/')) ++j;
      if (j >= n || text[j] != C('>')) return false;
      i = j;
    } else if (c == C('>') || c == C('"')) {
      return false;
    }
  }
  return true;
}

// Position just after the closing tag of name at or after from, or npos.
std::size_t SkipContent(const std::wstring& text, std::size_t from, const std::wstring& name) {
  for (std::size_t i = text.find(L"</", from); i != std::wstring::npos; i = text.find(L"</", i + 2)) {
    if (i + 2 + name.size() > text.size()) return std::wstring::npos;
    if (LowerAscii(std::wstring_view(text).substr(i + 2, name.size())) != name) continue;
    const std::size_t after = i + 2 + name.size();
    if (after < text.size() && (IsAsciiAlpha(text[after]) || IsAsciiDigit(text[after]))) continue;
    const std::size_t close = text.find(L'>', after);
    return close == std::wstring::npos ? std::wstring::npos : close + 1;
  }
  return std::wstring::npos;
}

std::wstring Sanitize(const std::wstring& text, Policy policy) {
  std::wstring out;
  out.reserve(text.size());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const wchar_t c = text[i];
    if (c == L'<') {
      const wchar_t next = i + 1 < n ? text[i + 1] : 0;
      if (text.compare(i, 4, L"<!--") == 0) {
        const std::size_t end = text.find(L"-->", i + 4);
        if (end != std::wstring::npos) {
          i = end + 3;
          continue;
        }
      } else if (IsAsciiAlpha(next) || next == L'/' || next == L'!' || next == L'?') {
        const std::size_t close = text.find(L'>', i + 1);
        if (close != std::wstring::npos) {
          const std::wstring_view written = std::wstring_view(text).substr(i, close + 1 - i);
          const Tag tag = ParseTag(written.substr(1, written.size() - 2));
          if (!tag.closing && DropsContent(tag.name)) {
            const std::size_t after = SkipContent(text, close + 1, tag.name);
            i = after == std::wstring::npos ? n : after;
            continue;
          }
          // A listed name running on into other characters ("<b=>") is no tag of ours: it is
          // shown as the text it is.
          if (tag.nameEnded || !IsKeptName(tag.name, policy)) {
            i = close + 1;
            out += KeptTag(tag, written, policy);
            continue;
          }
        }
      }
      out += L"&lt;";
      ++i;
    } else if (c == L'>') {
      out += L"&gt;";
      ++i;
    } else if (c == L'"') {
      out += L"&quot;";
      ++i;
    } else if (c == L'&') {
      const std::size_t len = CharRefLength(std::wstring_view(text), i);
      if (len == 0) {
        out += L"&amp;";
        ++i;
      } else {
        out.append(text, i, len);
        i += len;
      }
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// A text Sanitize would give back as it is costs one scan and no copy.
std::wstring SanitizeAs(const std::wstring& text, Policy policy) {
  return KeptAsWritten(std::wstring_view(text), policy) ? text : Sanitize(text, policy);
}

void SanitizeField(std::wstring& field, Policy policy) {
  if (!KeptAsWritten(std::wstring_view(field), policy)) field = Sanitize(field, policy);
}

// A post's UTF-16 holds no lone surrogate (it is made by ToUtf16), so the round trip changes
// nothing a text kept as written would keep.
void SanitizeField(std::u16string& field, Policy policy) {
  if (!KeptAsWritten(std::u16string_view(field), policy))
    field = qvl::text::ToUtf16(Sanitize(qvl::text::FromUtf16(field), policy));
}

}  // namespace

std::wstring SanitizeWholly(const std::wstring& text, SanitizeRule rule) { return Sanitize(text, rule); }

std::wstring SanitizeMessage(const std::wstring& text) { return SanitizeAs(text, Policy::Message); }
std::wstring SanitizeName(const std::wstring& text) { return SanitizeAs(text, Policy::Name); }
std::wstring SanitizePlain(const std::wstring& text) { return SanitizeAs(text, Policy::Plain); }

void SanitizeRes(ResInfo& res) {
  SanitizeField(res.number, Policy::Plain);
  SanitizeField(res.name, Policy::Name);
  SanitizeField(res.mail, Policy::Plain);
  SanitizeField(res.date, Policy::Plain);
  SanitizeField(res.message, Policy::Message);
  SanitizeField(res.title, Policy::Plain);
  SanitizeField(res.id, Policy::Plain);
}

void ShrinkRes(ResInfo& res) {
  for (std::wstring* field : {&res.number, &res.name, &res.mail, &res.title, &res.id})
    field->shrink_to_fit();
  res.date.shrink_to_fit();
  res.message.shrink_to_fit();
}

}  // namespace bbs
