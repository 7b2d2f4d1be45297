#include "views/SkinRender.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cwchar>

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

const std::wstring& ResTemplate(const bbs::ResInfo& res, const utl::ThreadSkin& texts, bool newly) {
  return newly && res.isNew ? texts.resNew : texts.res;
}

}  // namespace

void AppendResTemplate(const bbs::BBSSkin& skin, const std::wstring& templ, const bbs::ResInfo& res,
                       std::wstring& out) {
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
  return bbs::BBSSkin::SizeHint(ResTemplate(res, texts, newly), res) + res.number.size() + 24;
}

std::wstring ThreadDocumentHeader(std::size_t posts) {
  constexpr std::size_t kLargeThread = 5000;
  std::wstring header = ViewEnvironment::ThreadHeader(L"");
  if (posts > kLargeThread)
    header += L"<style>div[id^=\"res:\"]{content-visibility:auto;contain-intrinsic-size:auto 80px}</style>\r\n";
  return header;
}

std::wstring ChunkHtml(const std::vector<bbs::ResInfo>& responses, std::size_t from, std::size_t to, bool first,
                       const std::wstring& header, const bbs::BBSSkin& skin, const utl::ThreadSkin& texts, bool newly) {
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
  std::swprintf(text, 8, L"#%02x%02x%02x", colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
  return text;
}

namespace {

sl::COLORREF Rank(int count, int low, int threshold, const sl::RankColors& colours) {
  if (count >= threshold) return colours.third;
  return count < low ? colours.first : colours.second;
}

}  // namespace

std::map<std::wstring, std::wstring> LinkColourTable(const std::vector<bbs::ResInfo>& responses,
                                                     const sl::SkinConfig& skin) {
  std::map<std::wstring, std::wstring> table;
  for (const auto& res : responses) {
    const int refs = static_cast<int>(res.referrers.size());
    table.insert_or_assign(L"ref:" + res.number,
                           ToHtmlColour(Rank(refs, 1, skin.number.threshold, skin.number.color)));
    if (res.idTotal >= 1)
      table.emplace(L"id:" + res.id, ToHtmlColour(Rank(res.idTotal, 2, skin.id.threshold, skin.id.color)));
  }
  return table;
}

void UpdateLinkColours(CCustomDHtmlDialog& view, const std::vector<bbs::ResInfo>& responses,
                       const sl::SkinConfig& skin) {
  const auto table = LinkColourTable(responses, skin);
  if (table.empty()) return;
  QJsonObject object;
  for (const auto& [key, colour] : table) object.insert(qvl::ui::ToQString(key), qvl::ui::ToQString(colour));
  const QString json = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
  view.RunScript(QStringLiteral("qvl.colourLinks(%1,%2)")
                     .arg(json, ViewScript::Quote(qvl::ui::ToQString(ToHtmlColour(skin.id.color.first)))));
}

void UpdateIdCounters(CCustomDHtmlDialog& view, const std::wstring& id, int ordinal, int total) {
  view.RunScript(QStringLiteral("qvl.updateIdCounters(%1,%2,%3)")
                     .arg(ViewScript::Quote(qvl::ui::ToQString(id)))
                     .arg(ordinal)
                     .arg(total));
}
