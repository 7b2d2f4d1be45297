#pragma once

#include <cstdint>
#include <vector>

#include "platform/types/WinTypes.h"

struct xcb_connection_t;

namespace qvl::ui {

// The visible frames of the top-level windows of an X11 desktop, topmost first: the clients the
// window manager lists (_NET_CLIENT_LIST_STACKING) widened by the frame it draws around each
// (_NET_FRAME_EXTENTS); without such a manager, the mapped children of the root window. Hidden
// and unmapped windows and the desktop window are left out.
class X11WindowFrames {
public:
  struct Frame {
    std::uint32_t window = 0;
    qvl::RECT rect;
  };

  // Through Qt's own connection on the xcb platform; empty on any other.
  static std::vector<Frame> Read(const std::vector<std::uint32_t>& exclude);
  static std::vector<Frame> Read(xcb_connection_t* connection, const std::vector<std::uint32_t>& exclude);
  // The topmost frame containing the point (right and bottom edges outside).
  static bool FrameAt(const std::vector<Frame>& frames, const qvl::POINT& point, qvl::RECT& frame);
};

}  // namespace qvl::ui
