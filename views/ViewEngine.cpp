#include "views/ViewEngine.h"

#include <QCoreApplication>
#include <QFile>

#include <dlfcn.h>

namespace {

using Factory = decltype(&qvl_MakeViewEngine);

constexpr const char* kModule = "libqvl_views_web.so";

// Beside the program, then where the library path finds it (a test that links it has it loaded
// already), then where the build put it.
Factory LoadFactory() {
  QStringList places{QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kModule),
                     QLatin1String(kModule)};
#ifdef QVL_VIEWS_WEB_MODULE
  places << QStringLiteral(QVL_VIEWS_WEB_MODULE);
#endif
  for (const QString& place : places) {
    void* module = ::dlopen(QFile::encodeName(place).constData(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) continue;
    if (auto* make = reinterpret_cast<Factory>(::dlsym(module, "qvl_MakeViewEngine"))) return make;
  }
  qWarning("the web view module %s could not be loaded", kModule);
  return nullptr;
}

}  // namespace

std::unique_ptr<ViewEngine> ViewEngine::Make(QWidget* parent, QObject* bridge, std::function<void(bool)> loadFinished) {
  static const Factory make = LoadFactory();
  if (make == nullptr) return nullptr;
  return std::unique_ptr<ViewEngine>(make(parent, bridge, &loadFinished));
}

void ViewEngine::BeforeApplication() {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // The web engine adds this variable when it starts, on the main thread, while other threads
  // read the environment (libcurl on every transfer): a variable added reallocates the
  // environment under them, and getenv crashed there. Set now, before any thread, it is only
  // replaced in place then.
  if (!qEnvironmentVariableIsSet("force_s3tc_enable")) qputenv("force_s3tc_enable", "true");
  // Our pages are the program's own panes and popups, not a browser's background tabs: the engine
  // would run a page that is hidden (a view loaded before it shows, a popup made ahead, a pane
  // the user hid) in a process of lowered priority, and on a busy machine a view made while its
  // thread loaded then took tens of seconds to draw its first page.
  constexpr char kFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";
  constexpr char kKeepPriority[] = "--disable-renderer-backgrounding";
  QByteArray flags = qgetenv(kFlags);
  if (!flags.contains(kKeepPriority)) qputenv(kFlags, flags.isEmpty() ? QByteArray(kKeepPriority) : flags + ' ' + kKeepPriority);
}
