/*
 * Copies the primary screen's vertical logical DPI, cut to a whole number, and its geometry into
 * one ScreenMetrics, which is handed over in one call.
 */
#include "common/controls/PrimaryScreenMetrics.h"

#include <QGuiApplication>
#include <QScreen>

#include "common/xml/ScreenMetrics.h"
#include "platform/ui/ScreenRect.h"

namespace sl {

void TakePrimaryScreenMetrics() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  ScreenMetrics metrics;
  metrics.dpiY = static_cast<int>(screen->logicalDotsPerInchY());
  metrics.desktop = qvl::ui::ToRect(screen->geometry());
  SetScreenMetrics(metrics);
}

}  // namespace sl
