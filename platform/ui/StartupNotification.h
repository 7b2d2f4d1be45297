#pragma once

#include <string>

namespace qvl::ui {

// The X11 startup notification of a start from a launcher (a menu's StartupNotify=true entry):
// the launcher shows the start as busy until the program says "remove:" for its id on
// _NET_STARTUP_INFO. Qt says it for the id in the program's own environment when its first window
// shows; a start handed over to a running instance needs it said for it by that instance.
class StartupNotification {
public:
  static constexpr std::size_t kMaxLength = 256;

  // The id or activation token as given when it can travel and be quoted safely (printable
  // ASCII without spaces, quotes or backslashes, at most kMaxLength bytes); else empty.
  static std::string Valid(const std::string& text);
  // Says "remove:" for the id on the application's X display. False without an X11 connection
  // or for an id that is not Valid.
  static bool End(const std::string& id);
};

}  // namespace qvl::ui
