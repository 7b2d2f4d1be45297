#pragma once

#include <string>
#include <vector>

#include "board/engine/BBSSkin.h"
#include "board/engine/ResInfo.h"
#include "board/engine/SkinConfig.h"

class CCustomDHtmlDialog;
namespace utl {
struct ThreadSkin;
}

// Skin templates to page HTML, and the marks the views put on responses already on a page.
// The texts come from the engine's formatter and skin values, already made safe; nothing
// else is ever written into a page as markup.

std::wstring RenderSkinHeader(const bbs::BBSSkin& skin, const std::wstring& templ);
// A res through a template, appended to out; a failed expansion appends nothing.
void AppendResTemplate(const bbs::BBSSkin& skin, const std::wstring& templ, const bbs::ResInfo& res,
                       std::wstring& out);
// The new-response template for a new response when `newly` is set, in its res: element.
std::wstring RenderResHtml(const bbs::BBSSkin& skin, const bbs::ResInfo& res, const utl::ThreadSkin& texts,
                           bool newly);
// The same appended to out, and about how much it appends: a chunk of many res reserves its
// buffer once and appends every res in place.
void AppendResHtml(const bbs::BBSSkin& skin, const bbs::ResInfo& res, const utl::ThreadSkin& texts, bool newly,
                   std::wstring& out);
std::size_t ResHtmlSizeHint(const bbs::ResInfo& res, const utl::ThreadSkin& texts, bool newly);
// The header of a thread's document of `posts` posts: a thread far beyond any board's post limit
// is laid out and painted only where the reader is (its posts off screen keep the size they were
// last shown at, or an estimate); laid out whole, its page outgrows what the web engine's process
// may hold. The link colours of the posts (LinkColourStyle) come with it.
std::wstring ThreadDocumentHeader(std::size_t posts, const std::wstring& linkStyle);
// The header, then the first response when `first`, then responses [from, to), in one buffer.
std::wstring ChunkHtml(const std::vector<bbs::ResInfo>& responses, std::size_t from, std::size_t to, bool first,
                       const std::wstring& header, const bbs::BBSSkin& skin, const utl::ThreadSkin& texts, bool newly);
std::wstring WrapResDiv(const std::wstring& html, const bbs::ResInfo& res);
std::wstring ToHtmlColour(sl::COLORREF colour);

// The colour of a res's number links by how often it is referred to, and of its ID links by how
// many posts the ID has.
sl::COLORREF NumberLinkColour(const bbs::ResInfo& res, const sl::SkinConfig& skin);
sl::COLORREF IdLinkColour(const bbs::ResInfo& res, const sl::SkinConfig& skin);
// Those colours for every link of the posts as a style sheet, and as the element a document
// carries it in. Its rules win over the skin's own as an inline style would.
std::wstring LinkColourStyle(const std::vector<bbs::ResInfo>& responses, const sl::SkinConfig& skin);
std::wstring LinkColourElement(const std::wstring& css);
// What tells one style from another without keeping it (a large thread's runs to megabytes).
std::size_t LinkColourKey(const std::wstring& css);
// Brings the page's link colours to those of the posts; inPage is the key of what the document
// already carries (written into it with the document, or by an earlier update).
void UpdateLinkColours(CCustomDHtmlDialog& view, const std::vector<bbs::ResInfo>& responses,
                       const sl::SkinConfig& skin, std::size_t& inPage);
void UpdateIdCounters(CCustomDHtmlDialog& view, const std::wstring& id, int ordinal, int total);
