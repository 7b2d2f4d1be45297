#pragma once

#include <optional>
#include <utility>

#include "platform/types/WinTypes.h"
#include "testing/desktop/XcbWindows.h"

namespace qvl::testing {

// Where the OK of a dialog is on the screen (its client area given), found as a user's eye finds
// it: OK and Cancel are the lowest things in the dialog, above an empty margin, OK the left one of
// the two. Nothing while the dialog is not drawn so.
std::optional<std::pair<int, int>> OkButtonOf(XcbWindows& x, const qvl::RECT& client);

}  // namespace qvl::testing
