/*
 * Turns skin templates and responses into the markup of a thread page, and sends later changes of
 * link colours and ID counters to a page already shown. The text of one chunk grows in a single
 * string: ChunkHtml reserves it from the size hints, puts the header in, then lets AppendResHtml
 * add the responses one after another. Link colours take another way: LinkColourStyle makes one
 * sheet from the whole list of responses, which either goes into the document header or is handed
 * to the page's script by UpdateLinkColours. The caller keeps the key of the sheet in the page, so
 * an unchanged one is not sent again.
 */
#include "views/SkinRender.h"

#include <cwchar>
#include <functional>
#include <string_view>
#include <unordered_set>

#include "views/CustomDHtmlDialog.h"
#include "views/ViewEnvironment.h"
#include "views/ViewScript.h"
#include "platform/ui/PlainText.h"
#include "utl/ThreadSkin.h"

std::wstring RenderSkinHeader(const bbs::BBSSkin& skin, const std::wstring& templ) {
  try {
    return skin.ExpandHeader(templ);
  } catch (...) {
    return {};
  }
}

std::wstring WrapResDiv(const std::wstring& html, const bbs::ResInfo& res) {
  return L"<div id=\"res:" + res.number + L"\">" + html + L"</div>";
}

namespace {

// Both the caller's wish and the response's own flag are needed for the new-response template. The
// size hint and the rendering choose through here, so they measure and expand the same text.
const std::wstring& ResTemplate(const bbs::ResInfo& res, const utl::ThreadSkin& texts, bool newly) {
  return newly && res.isNew ? texts.resNew : texts.res;
}

}  // namespace

void AppendResTemplate(const bbs::BBSSkin& skin, const std::wstring& templ, const bbs::ResInfo& res,
                       std::wstring& out) {
  // An expansion that throws may have appended part of its text, so the length before the call is
  // kept to cut back to; earlier responses in out survive.
  const std::size_t start = out.size();
  try {
    skin.ExpandResTo(templ, res, out);
  } catch (...) {
    out.resize(start);  // a failed expansion leaves the res empty
  }
}

void AppendResHtml(const bbs::BBSSkin& skin, const bbs::ResInfo& res, const utl::ThreadSkin& texts, bool newly,
                   std::wstring& out) {
  out += L"<div id=\"res:";
  out += res.number;
  out += L"\">";
  AppendResTemplate(skin, ResTemplate(res, texts, newly), res, out);
  out += L"</div>\r\n";
}

std::size_t ResHtmlSizeHint(const bbs::ResInfo& res, const utl::ThreadSkin& texts, bool newly) {
  // The wrapper written by AppendResHtml is 23 characters besides the number (13 + 2 + 8), which
  // 24 covers.
  return bbs::BBSSkin::SizeHint(ResTemplate(res, texts, newly), res) + res.number.size() + 24;
}

std::wstring ThreadDocumentHeader(std::size_t posts, const std::wstring& linkStyle) {
  constexpr std::size_t kLargeThread = 5000;
  std::wstring header = ViewEnvironment::ThreadHeader(L"") + LinkColourElement(linkStyle);
  // The test is strict: 5000 posts still get the plain header, 5001 get the extra style. Its
  // selector matches the ids AppendResHtml writes.
  if (posts > kLargeThread)
    header += L"<style>div[id^=\"res:\"]{content-visibility:auto;contain-intrinsic-size:auto 80px}</style>\r\n";
  return header;
}

std::wstring ChunkHtml(const std::vector<bbs::ResInfo>& responses, std::size_t from, std::size_t to, bool first,
                       const std::wstring& header, const bbs::BBSSkin& skin, const utl::ThreadSkin& texts, bool newly) {
  // An empty list has no front(), so the flag is dropped before the hint and the output use it.
  // The first response comes on top of the range: with `first` set, a range from 0 would write it
  // twice.
  first = first && !responses.empty();
  std::size_t hint = header.size() + (first ? ResHtmlSizeHint(responses.front(), texts, newly) : 0);
  for (std::size_t i = from; i < to; ++i) hint += ResHtmlSizeHint(responses[i], texts, newly);
  std::wstring text;
  text.reserve(hint);
  text += header;
  if (first) AppendResHtml(skin, responses.front(), texts, newly, text);
  for (std::size_t i = from; i < to; ++i) AppendResHtml(skin, responses[i], texts, newly, text);
  return text;
}

std::wstring RenderResHtml(const bbs::BBSSkin& skin, const bbs::ResInfo& res, const utl::ThreadSkin& texts,
                           bool newly) {
  std::wstring out;
  out.reserve(ResHtmlSizeHint(res, texts, newly));
  AppendResHtml(skin, res, texts, newly, out);
  return out;
}

std::wstring ToHtmlColour(sl::COLORREF colour) {
  wchar_t text[8];
  // A COLORREF has red in its lowest byte, so the bytes go out lowest first: 0x00332211 becomes
  // #112233. Seven characters and the terminator fill the buffer.
  std::swprintf(text, 8, L"#%02x%02x%02x", colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
  return text;
}

namespace {

// With low 2 and threshold 5, a count of 1 gets the first colour, 2 to 4 the second and 5 the
// third. The threshold is tested first, so it wins when it is not above low.
sl::COLORREF Rank(int count, int low, int threshold, const sl::RankColors& colours) {
  if (count >= threshold) return colours.third;
  return count < low ? colours.first : colours.second;
}

// A class name as CSS text, in a string or an identifier: ASCII other than letters, digits, '_'
// and '-' as hex escapes, so nothing in an ID can end the rule or the style element.
void AppendCssEscaped(const std::wstring& text, std::wstring& out) {
  for (const wchar_t c : text) {
    const bool plain = c >= 0x80 || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
                       (c >= L'0' && c <= L'9') || c == L'_' || c == L'-';
    if (plain) {
      out += c;
      continue;
    }
    wchar_t hex[8];
    // The blank ends the escape and is swallowed with it; without it a hex digit that follows
    // would be read as part of the code.
    std::swprintf(hex, 8, L"\\%x ", static_cast<unsigned>(c));
    out += hex;
  }
}

// A rule for the links whose class attribute is exactly prefix + name, as the links of a skin are
// written. Found by class first, where the name is one class.
void AppendLinkRule(const wchar_t* prefix, const std::wstring& name, sl::COLORREF colour, std::wstring& out) {
  const std::wstring value = prefix + name;
  out += L"a";
  // A class selector can name one class only, so a value with white space is left to the attribute
  // test. For "ref:12" the selector is a.ref\3a 12[class="ref\3a 12"].
  if (value.find_first_of(L" \t\n\f\r") == std::wstring::npos) {
    out += L".";
    AppendCssEscaped(value, out);
  }
  out += L"[class=\"";
  AppendCssEscaped(value, out);
  out += L"\"]{color:";
  out += ToHtmlColour(colour);
  out += L"!important}\n";
}

}  // namespace

sl::COLORREF NumberLinkColour(const bbs::ResInfo& res, const sl::SkinConfig& skin) {
  return Rank(static_cast<int>(res.referrers.size()), 1, skin.number.threshold, skin.number.color);
}

sl::COLORREF IdLinkColour(const bbs::ResInfo& res, const sl::SkinConfig& skin) {
  // A total below 1 gets the first colour even where the threshold is 0 or less, which Rank would
  // answer with the third.
  if (res.idTotal < 1) return skin.id.color.first;
  return Rank(res.idTotal, 2, skin.id.threshold, skin.id.color);
}

std::wstring LinkColourStyle(const std::vector<bbs::ResInfo>& responses, const sl::SkinConfig& skin) {
  if (responses.empty()) return {};
  // What most links get goes into one rule each; only the others get a rule of their own. Every
  // number link of a page is one of its posts, so the rule for all of them colours none wrongly.
  const bbs::ResInfo unreferred;
  const sl::COLORREF numbers = NumberLinkColour(unreferred, skin);
  const sl::COLORREF ids = skin.id.color.first;
  // These two match by the start of the class attribute. A link's own rule beats them by its
  // additional class selector or, where it has none, by standing later in the sheet.
  std::wstring css = L"a[class^=\"ref:\"]{color:" + ToHtmlColour(numbers) + L"!important}\n";
  css += L"a[class^=\"id:\"]{color:" + ToHtmlColour(ids) + L"!important}\n";
  std::unordered_set<std::wstring_view> seen;
  for (const auto& res : responses) {
    const sl::COLORREF number = NumberLinkColour(res, skin);
    if (number != numbers) AppendLinkRule(L"ref:", res.number, number, css);
    const sl::COLORREF id = IdLinkColour(res, skin);
    // An ID may stand on many posts but needs one rule, taken from the first post whose colour
    // differs. The set holds views into `responses`, not copies.
    if (id != ids && seen.insert(res.id).second) AppendLinkRule(L"id:", res.id, id, css);
  }
  return css;
}

std::wstring LinkColourElement(const std::wstring& css) {
  if (css.empty()) return {};
  return L"<style id=\"qvl-link-colours\">" + css + L"</style>\r\n";
}

std::size_t LinkColourKey(const std::wstring& css) {
  // The low bit is forced on, so 0 stays free to mean an empty sheet.
  return css.empty() ? 0 : std::hash<std::wstring>{}(css) | 1;
}

void UpdateLinkColours(CCustomDHtmlDialog& view, const std::vector<bbs::ResInfo>& responses,
                       const sl::SkinConfig& skin, std::size_t& inPage) {
  const std::wstring css = LinkColourStyle(responses, skin);
  const std::size_t key = LinkColourKey(css);
  // An empty sheet is not sent either: the page keeps the colours it has and inPage stays as it
  // was.
  if (key == 0 || key == inPage) return;
  view.RunScript(QStringLiteral("qvl.linkColours(%1)").arg(ViewScript::Quote(qvl::ui::ToQString(css))));
  inPage = key;
}

void UpdateIdCounters(CCustomDHtmlDialog& view, const std::wstring& id, int ordinal, int total) {
  view.RunScript(QStringLiteral("qvl.updateIdCounters(%1,%2,%3)")
                     .arg(ViewScript::Quote(qvl::ui::ToQString(id)))
                     .arg(ordinal)
                     .arg(total));
}
