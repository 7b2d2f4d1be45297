/*
 * Decides what the engine may do with a page on the shared profile: one announced navigation
 * passes, while others and new windows are refused and counted.
 */
#include "views/web/ViewPage.h"

#include "views/web/ViewProfile.h"

ViewPage::ViewPage(QObject* parent) : QWebEnginePage(ViewProfile::Profile(), parent) {}

bool ViewPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
  if (isMainFrame && !allowed_.isEmpty() && url == allowed_) {
    // The permit is spent on first use, so the same address needs another AllowNext; a refused
    // navigation leaves it standing.
    allowed_.clear();
    return true;
  }
  ++refused_;
  return false;
}

QWebEnginePage* ViewPage::createWindow(WebWindowType) {
  ++refused_;
  return nullptr;
}

void ViewPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int line,
                                        const QString& source) {
  // Our own script's faults, when a developer asks for them.
  static const bool show = qEnvironmentVariableIsSet("QVL_VIEW_DEBUG");
  if (show) qWarning("view script %s:%d: %s", qPrintable(source), line, qPrintable(message));
}
