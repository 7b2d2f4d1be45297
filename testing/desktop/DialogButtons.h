#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/types/WinTypes.h"
#include "testing/desktop/XcbWindows.h"
#include "testing/desktop/Xdotool.h"

namespace qvl::testing {

// Where the OK of a dialog is on the screen (its client area given), found as a user's eye finds
// it: OK and Cancel are the lowest things in the dialog, above an empty margin, OK the left one of
// the two. Nothing while the dialog is not drawn so.
std::optional<std::pair<int, int>> OkButtonOf(XcbWindows& x, const qvl::RECT& client);

// The user's click on the OK of the dialog shown as window `dialog`: once OK is in sight, a click
// there, then a wait until `ended` holds (the dialog gone, what it saves written). Empty when it
// did, else what went wrong.
std::string ClickOk(XcbWindows& x, const Xdotool& user, const std::string& dialog, const std::function<bool()>& ended);

}  // namespace qvl::testing
