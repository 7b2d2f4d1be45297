// QVLBrowser: the board browser. Its one argument, when given, is the board or thread to open.
#include <QApplication>

#include <unistd.h>

#include "views/ViewSchemeHandler.h"
#include "browser/window/MainApp.h"
#include "platform/text/Locale.h"

int main(int argc, char** argv) {
  qvl::text::InitGlobalLocale();
  // The web engine's helper processes refuse to start sandboxed as root.
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  ViewSchemeHandler::RegisterScheme();  // before the application, as the web engine needs
  QApplication application(argc, argv);
  application.setApplicationName(QStringLiteral("QVLBrowser"));
  CMainApp app(argc, argv);
  return app.InitInstance();
}
