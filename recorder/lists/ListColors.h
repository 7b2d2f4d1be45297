#pragma once

#include <QColor>

#include "platform/types/WinTypes.h"

namespace qvl::lists {

inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQColor(const QColor& c) {
  return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}

// Each of red, green and blue is half of a plus half of b, each half truncated.
COLORREF BlendColors(COLORREF a, COLORREF b);

}  // namespace qvl::lists
