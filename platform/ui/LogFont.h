#pragma once

#include <QFont>

#include "platform/types/WinTypes.h"

namespace qvl::ui {

// The font a stored font record names, at pixelSize pixels (the em height, as a negative
// lfHeight gives it). An empty face keeps the family of `base`; the weight, italic, underline and
// strike-out come from the record.
QFont ToQFont(const LOGFONTW& font, int pixelSize, const QFont& base);

}  // namespace qvl::ui
