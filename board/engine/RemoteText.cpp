#include "board/engine/RemoteText.h"

#include <array>
#include <utility>
#include <vector>
#include <cwctype>
#include <string_view>

#include "platform/text/Utf8.h"

namespace bbs {
namespace {

enum class Policy { Message, Name, Plain };

bool IsAsciiAlpha(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsHex(wchar_t c) { return IsAsciiDigit(c) || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'); }
bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\f'; }
wchar_t Lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c; }

std::wstring LowerAscii(std::wstring_view s) {
  std::wstring out(s);
  for (auto& c : out) c = Lower(c);
  return out;
}

// Length of a valid character reference at text[i] ('&'), or 0.
std::size_t CharRefLength(const std::wstring& text, std::size_t i) {
  std::size_t j = i + 1;
  const std::size_t n = text.size();
  if (j < n && text[j] == L'#') {
    ++j;
    const bool hex = j < n && (text[j] == L'x' || text[j] == L'X');
    if (hex) ++j;
    const std::size_t start = j;
    while (j < n && j - start < 8 && (hex ? IsHex(text[j]) : IsAsciiDigit(text[j]))) ++j;
    if (j == start || j >= n || text[j] != L';') return 0;
    return j + 1 - i;
  }
  const std::size_t start = j;
  if (j >= n || !IsAsciiAlpha(text[j])) return 0;
  while (j < n && j - start < 32 && (IsAsciiAlpha(text[j]) || IsAsciiDigit(text[j]))) ++j;
  if (j >= n || text[j] != L';') return 0;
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

bool IsPlainKept(const std::wstring& name) {
  static const std::array<std::wstring_view, 6> names{L"br", L"b", L"i", L"u", L"s", L"hr"};
  for (auto n : names)
    if (name == n) return true;
  return false;
}

bool IsKeptName(const std::wstring& name, Policy policy) {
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
      const std::size_t len = CharRefLength(text, i);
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

// Nothing to look at: the common case costs one scan.
bool NeedsWork(const std::wstring& text) {
  return text.find_first_of(L"<>\"&") != std::wstring::npos;
}

}  // namespace

std::wstring SanitizeMessage(const std::wstring& text) { return NeedsWork(text) ? Sanitize(text, Policy::Message) : text; }
std::wstring SanitizeName(const std::wstring& text) { return NeedsWork(text) ? Sanitize(text, Policy::Name) : text; }
std::wstring SanitizePlain(const std::wstring& text) { return NeedsWork(text) ? Sanitize(text, Policy::Plain) : text; }

void SanitizeRes(ResInfo& res) {
  res.number = SanitizePlain(res.number);
  res.name = SanitizeName(res.name);
  res.mail = SanitizePlain(res.mail);
  res.date = qvl::text::ToUtf16(SanitizePlain(qvl::text::FromUtf16(res.date)));
  res.message = qvl::text::ToUtf16(SanitizeMessage(qvl::text::FromUtf16(res.message)));
  res.title = SanitizePlain(res.title);
  res.id = SanitizePlain(res.id);
}

void ShrinkRes(ResInfo& res) {
  for (std::wstring* field : {&res.number, &res.name, &res.mail, &res.title, &res.id})
    field->shrink_to_fit();
  res.date.shrink_to_fit();
  res.message.shrink_to_fit();
}

}  // namespace bbs
