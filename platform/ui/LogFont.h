#pragma once

#include <QFont>

#include "platform/types/WinTypes.h"

namespace qvl::ui {

// The font a stored font record names, at pixelSize pixels (the em height, as a negative
// lfHeight gives it). An empty face keeps the family of `base`; the weight, italic, underline and
// strike-out come from the record.
QFont ToQFont(const LOGFONTW& font, int pixelSize, const QFont& base);

// The record of a font picked in a font dialog: face, negative character height at dpiY dots
// per inch, weight, italic, underline and strike-out; the other fields are left zero.
LOGFONTW FromQFont(const QFont& font, int dpiY);

}  // namespace qvl::ui
