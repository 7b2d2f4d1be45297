// QVLBrowser: the board browser. Its one argument, when given, is the board or thread to open.
#include <QApplication>

#include <unistd.h>

#include "views/ViewSchemeHandler.h"
#include "browser/window/MainApp.h"
#include "platform/text/Locale.h"

int main(int argc, char** argv) {
  // The web engine's helper processes refuse to start sandboxed as root.
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  ViewSchemeHandler::RegisterScheme();  // before the application, as the web engine needs
  QApplication application(argc, argv);
  // After the application object, which takes the C locale from the environment ("C" when LANG
  // is unset).
  qvl::text::InitGlobalLocale();
  application.setApplicationName(QStringLiteral("QVLBrowser"));
  CMainApp app(argc, argv);
  return app.InitInstance();
}
