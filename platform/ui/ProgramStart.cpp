/*
 * Prepares the process for Qt in two steps around the making of the application object: the
 * platform choice must be in the environment before it, and the translator needs the object to
 * exist.
 */
#include "platform/ui/ProgramStart.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>

namespace qvl::ui {

void ProgramStart::BeforeApplication() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "xcb");
}

bool ProgramStart::AfterApplication() {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) return false;
  // Owned by the application, which it must outlive no more than it is used by.
  auto* translator = new QTranslator(application);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // Installed only if loading succeeded; either failure is reported on stderr and ends in false.
  if (!translator->load(QStringLiteral("qtbase_ja"), folder) || !QCoreApplication::installTranslator(translator)) {
    std::fprintf(stderr, "%s: Qt's Japanese translation (qtbase_ja.qm) is not in %s\n",
                 qPrintable(QCoreApplication::applicationName()), qPrintable(folder));
    delete translator;
    return false;
  }
  return true;
}

}  // namespace qvl::ui
