/*
 * Passes each call of the page script straight on to the callable set for it on the C++ side; an
 * event whose callable is unset is dropped.
 */
#include "views/ViewBridge.h"

void ViewBridge::linkClick(const QString& cls, const QString& href) {
  // Only class and address are filled in, so the rectangle and buttons stay zero.
  if (onClick) onClick(Link{cls, href});
}

void ViewBridge::linkOver(const QString& cls, const QString& href, double left, double top, double right,
                          double bottom, int buttons) {
  if (onOver) onOver(Link{cls, href, left, top, right, bottom, buttons});
}

void ViewBridge::linkOut(const QString& cls, const QString& href) {
  if (onOut) onOut(Link{cls, href});
}

void ViewBridge::contextMenu(int kind, const QString& cls, const QString& href, int x, int y) {
  if (onMenu) onMenu(kind, Link{cls, href}, x, y);
}

void ViewBridge::metrics(int top, int height, int client, bool byScroll) {
  if (onMetrics) onMetrics(top, height, client, byScroll);
}

void ViewBridge::ready() {
  if (onReady) onReady();
}
