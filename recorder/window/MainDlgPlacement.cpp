// The window's saved placement and its snapping to the screen edges while it moves.
#include <QMoveEvent>

#include "platform/ui/OnScreenOnceFramed.h"
#include "platform/ui/ScreenRect.h"
#include "recorder/window/MainApp.h"
#include "recorder/window/MainDlg.h"

void CMainDlg::RestorePlacement() {
  const auto& r = app_.settings.windowPlacement.rcNormalPosition;
  if (r.Width() <= 0 || r.Height() <= 0) return;
  qvl::ui::OnScreenOnceFramed::Restore(*this, qvl::ui::ToQRect(r), [this](const QRect& client) {
    placing_ = true;
    if (isMinimized() || isMaximized() || isFullScreen()) showNormal();
    setGeometry(client);
    placing_ = false;
  });
}

void CMainDlg::PlaceBeforeShowing() {
  RestorePlacement();
  placedBeforeShowing_ = true;
}

void CMainDlg::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // The window manager moves the window; the snapped place is set right after each move. A move
  // to the snapped place itself snaps by nothing, so this settles at once.
  if (placing_ || !app_.settings.menuWindowSnap || !isVisible() || isMinimized() || isMaximized() || isFullScreen())
    return;
  const QRect frame = frameGeometry();
  const qvl::RECT rect = qvl::ui::ToRect(frame);
  const qvl::RECT snapped =
      snapper.Snapped(rect, WindowSnapper::kSnapDistance, WindowSnapper::kSnapDistance, MonitorAreaOf(rect));
  if (snapped == rect) return;
  placing_ = true;
  move(snapped.left, snapped.top);
  placing_ = false;
}
