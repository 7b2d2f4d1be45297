#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <xcb/xcb.h>

namespace qvl::testing {

class XcbWindows;

// What a launcher hears of the X11 startup notifications on a display: the messages sent to the
// root window on _NET_STARTUP_INFO_BEGIN / _NET_STARTUP_INFO, each put together from its
// 20-byte pieces up to its end.
class StartupInfoListener {
public:
  explicit StartupInfoListener(const std::string& display);
  ~StartupInfoListener();
  bool Ok() const;
  // Every whole message heard so far, oldest first (reads what has arrived; never waits).
  const std::vector<std::string>& Messages();

private:
  std::unique_ptr<XcbWindows> x_;
  xcb_atom_t begin_ = XCB_ATOM_NONE, more_ = XCB_ATOM_NONE;
  std::map<xcb_window_t, std::string> partial_;
  std::vector<std::string> messages_;
};

}  // namespace qvl::testing
