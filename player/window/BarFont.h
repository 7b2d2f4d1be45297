#pragma once

#include <QFont>

#include "platform/types/WinTypes.h"

class QWidget;

namespace utl {

// The font a look record stores, in pixels as its negative height gives them.
QFont FontFromLogFont(const qvl::LOGFONTW& font);

// Height plus external leading of the font's lines; 0 for an empty font.
int GetFontLineHeight(const QFont& font);

// Row height of the lists: the line height × 65 / 40, or 14 dialog units of the widget's font.
int ListItemHeight(const QWidget& widget, const QFont& font);

}  // namespace utl
