#pragma once

#include <functional>
#include <vector>

#include "utl/WindowSnap.h"
#include "platform/ui/X11WindowFrames.h"

class QWidget;

// The desktop as window snapping sees it: the monitors of Qt's screens and the visible frames of
// the other top-level windows, read once when a move begins (on X11 every client of the window
// manager, elsewhere the windows of this program). The moving window and this program's tool
// windows are never targets.
class CDesktopSnap {
public:
  using Frame = qvl::ui::X11WindowFrames::Frame;

  void BeginMove(const QWidget& window);
  utl::WindowSnap::Environment Environment() const;
  // The screen holding most of the rectangle (the primary one when it lies on none).
  static bool MonitorOf(const qvl::RECT& rect, utl::WindowSnap::Monitor& out);

  std::vector<Frame> frames;  // topmost first
  // Where the frames come from; empty: the desktop itself. Tests give their own.
  std::function<std::vector<Frame>(const QWidget& window)> source;
};
