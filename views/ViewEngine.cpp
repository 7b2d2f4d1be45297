#include "views/ViewEngine.h"

#include <QCoreApplication>
#include <QFile>

#include <dlfcn.h>

namespace {

using Factory = decltype(&qvl_MakeViewEngine);

constexpr const char* kModule = "libqvl_views_web.so";

QString& Problem() {
  static QString problem;
  return problem;
}

// Beside the program (the build puts it beside each program as the install does, so a copy of
// the build's folder is whole), then where the library path finds it (a test that links it has
// it loaded already), then, for the build's other programs (benchmarks, helpers), where the
// build made it. The programs themselves never reach into a build tree: a copy that lacks the
// module says so, wherever its build is.
Factory LoadFactory() {
  const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kModule);
  QStringList places{beside, QLatin1String(kModule)};
#ifdef QVL_VIEWS_WEB_MODULE
  const QString program = QCoreApplication::applicationFilePath().section(QLatin1Char('/'), -1);
  if (program != QLatin1String("QVLPlayer") && program != QLatin1String("QVLBrowser"))
    places << QStringLiteral(QVL_VIEWS_WEB_MODULE);
#endif
  QString firstError;
  for (const QString& place : places) {
    void* module = ::dlopen(QFile::encodeName(place).constData(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      if (firstError.isEmpty()) firstError = QString::fromLocal8Bit(::dlerror());
      continue;
    }
    if (auto* make = reinterpret_cast<Factory>(::dlsym(module, "qvl_MakeViewEngine"))) return make;
  }
  Problem() = QStringLiteral("スレッド表示のモジュール %1 を読み込めません (%2)").arg(beside, firstError);
  qWarning("%s", qPrintable(Problem()));
  return nullptr;
}

}  // namespace

std::unique_ptr<ViewEngine> ViewEngine::Make(QWidget* parent, QObject* bridge, std::function<void(bool)> loadFinished) {
  static const Factory make = LoadFactory();
  if (make == nullptr) return nullptr;
  return std::unique_ptr<ViewEngine>(make(parent, bridge, &loadFinished));
}

QString ViewEngine::LoadProblem() { return Problem(); }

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
