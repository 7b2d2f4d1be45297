#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include "platform/types/WinTypes.h"

namespace qvl::testing {

// Real top-level windows on an X server, made and changed with plain X requests; each call
// waits until the server has done it.
class XcbWindows {
public:
  explicit XcbWindows(const std::string& display);
  ~XcbWindows();
  XcbWindows(const XcbWindows&) = delete;
  XcbWindows& operator=(const XcbWindows&) = delete;

  bool Ok() const;
  xcb_connection_t* Connection() const { return c_; }
  xcb_window_t Root() const;
  xcb_window_t Window(int x, int y, int width, int height, bool map = true, bool overrideRedirect = false);
  void Set32(xcb_window_t window, const char* property, xcb_atom_t type, const std::vector<std::uint32_t>& values);
  xcb_atom_t Atom(const char* name);
  // How many pixels of the screen's rectangle are darker than the grey level (0-255): text
  // drawn on a page shows as such.
  int DarkPixels(int x, int y, int width, int height, int below);
  // The screen's rectangle as 0xRRGGBB values, row by row; empty when it cannot be read.
  std::vector<std::uint32_t> Pixels(int x, int y, int width, int height);
  // Where a client window's own area lies on the screen (window ids as xdotool writes them);
  // empty when it cannot be read.
  qvl::RECT ClientOf(const std::string& window);
  // The frame its window manager draws round it (its _NET_FRAME_EXTENTS round its area);
  // nothing while the manager has told none.
  std::optional<qvl::RECT> FrameOf(const std::string& window);

private:
  void Sync();
  xcb_connection_t* c_;
  xcb_screen_t* screen_ = nullptr;
};

}  // namespace qvl::testing
