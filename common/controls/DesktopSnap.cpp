/*
 * Supplies the frames and monitors that a moving window can snap to. BeginMove takes a snapshot of
 * the frames, and Environment returns callbacks that search it and the screens. The frame callback
 * captures this object, which must therefore outlive the environment.
 */
#include "common/controls/DesktopSnap.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/ui/ScreenRect.h"

namespace {

// Qt::Tool includes the Qt::Window bit, so a mere non-zero test would also match ordinary windows.
bool IsToolWindow(const QWidget& w) { return (w.windowFlags() & Qt::Tool) == Qt::Tool; }

std::vector<CDesktopSnap::Frame> ReadDesktopFrames(const QWidget& window) {
  std::vector<std::uint32_t> exclude;
  // internalWinId is 0 for a widget without a native window and, unlike winId, does not create
  // one.
  for (QWidget* w : QApplication::topLevelWidgets())
    if ((w == &window || IsToolWindow(*w)) && w->internalWinId()) exclude.push_back(static_cast<std::uint32_t>(w->internalWinId()));
  auto frames = qvl::ui::X11WindowFrames::Read(exclude);
  if (!frames.empty()) return frames;
  // No window manager's list to read: this program's own windows.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == &window || IsToolWindow(*w) || !w->isVisible() || w->isMinimized()) continue;
    frames.push_back({0, qvl::ui::ToRect(w->frameGeometry())});
  }
  return frames;
}

}  // namespace

void CDesktopSnap::BeginMove(const QWidget& window) { frames = source ? source(window) : ReadDesktopFrames(window); }

utl::WindowSnap::Environment CDesktopSnap::Environment() const {
  utl::WindowSnap::Environment env;
  env.monitorOf = &CDesktopSnap::MonitorOf;
  env.windowFrameAt = [this](const qvl::POINT& p, qvl::RECT& frame) {
    return qvl::ui::X11WindowFrames::FrameAt(frames, p, frame);
  };
  return env;
}

bool CDesktopSnap::MonitorOf(const qvl::RECT& r, utl::WindowSnap::Monitor& out) {
  return qvl::ui::ScreenOf(r, out.monitor, out.work);
}
