#pragma once

#include <QFont>
#include <QImage>
#include <QSize>
#include <string>

#include "player/settings/HintConfig.h"

class QPainter;

// The box the seek hint, its preview and the channel popup draw: a gradient with four edges and
// the text inside the margins.
namespace utl {

// DrawText format flags (DT_CENTER 1, DT_RIGHT 2, DT_VCENTER 4, DT_BOTTOM 8) as Qt alignment.
int AlignmentFromFormat(int format);

// Size of the text with the margins; empty for an empty text.
QSize MeasureBox(const sl::ChannelConfig& look, const QFont& font, const std::wstring& text, int format);

// The colour pass over rect.
void DrawBoxColour(QPainter& painter, const QRect& rect, const sl::ChannelConfig& look, const QFont& font,
                   const std::wstring& text, int format);

// The whole box as an ARGB image: with per-pixel opacity the background has opaque.back and
// the text opaque.text; otherwise everything is opaque (the window's opacity does the rest).
QImage RenderBox(const sl::ChannelConfig& look, const QFont& font, const std::wstring& text, int format,
                 const QSize& size);

// The box centred in client over what the painter already holds, as the previews show it: with
// per-pixel opacity through its pixels, otherwise with the one opacity opaque.back.
void DrawBoxSample(QPainter& painter, const QRect& client, const sl::ChannelConfig& look, const QFont& font,
                   const std::wstring& text, int format);

}  // namespace utl
