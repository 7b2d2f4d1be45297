#pragma once

// The small element forms several sections share. A reader takes a cursor on the element and
// keeps every absent or malformed value; a writer takes a cursor on an existing element.

#include <vector>

#include "board/engine/Link.h"
#include "board/engine/SkinConfig.h"
#include "common/xml/FilterEntry.h"
#include "common/boardconfig/FontConfig.h"
#include "common/boardconfig/PopupTrigger.h"
#include "common/xml/XmlParser.h"
#include "platform/types/WinTypes.h"

namespace sl {

// A colour that can be switched off.
using ColorItem = EnableColor;

void ReadEnableColor(const XmlParser& element, ColorItem& item);
void WriteEnableColor(const XmlParser& element, const ColorItem& item);
void ReadTitleUrl(const XmlParser& element, bbs::Link& link);
void WriteTitleUrl(const XmlParser& element, const bbs::Link& link);
void ReadNamePoint(const XmlParser& element, FontConfig& font);
void WriteNamePoint(const XmlParser& element, const FontConfig& font);
void ReadEnableLimitHead(const XmlParser& element, PopupTrigger& trigger);
void WriteEnableLimitHead(const XmlParser& element, const PopupTrigger& trigger);
void ReadTextLinkSage(const XmlParser& element, MailColors& colors);
void WriteTextLinkSage(const XmlParser& element, const MailColors& colors);
void ReadFirstSecondThird(const XmlParser& element, RankColors& colors);
void WriteFirstSecondThird(const XmlParser& element, const RankColors& colors);

// Lists: an absent element keeps the vector; a present one is replaced by its `item` children.
void ReadFilterList(const XmlParser& list, std::vector<FilterEntry>& entries);
void WriteFilterList(const XmlParser& list, const std::vector<FilterEntry>& entries);
void ReadLinkList(const XmlParser& list, std::vector<bbs::Link>& links);
void WriteLinkList(const XmlParser& list, const std::vector<bbs::Link>& links);

// A window rectangle is read whole or not at all: false, and the rectangle unchanged, unless
// `left`, `top`, `right` and `bottom` are all present and convert.
bool ReadRect(const XmlParser& element, qvl::RECT& rect);

// The first enabled entry; the default (empty name, all-zero id) when there is none.
FilterEntry FirstEnabled(const std::vector<FilterEntry>& entries);

}  // namespace sl
