#include "platform/ui/ProgramIcon.h"

#include <QDir>
#include <QGuiApplication>

namespace qvl::ui {

QIcon ProgramIcon() {
  QIcon icon;
  const QDir folder(QStringLiteral(":/program-icon"));
  for (const QString& name : folder.entryList({QStringLiteral("*.png")}, QDir::Files)) icon.addFile(folder.filePath(name));
  return icon;
}

void SetProgramIdentity(const QString& desktopEntry) {
  QGuiApplication::setWindowIcon(ProgramIcon());
  QGuiApplication::setDesktopFileName(desktopEntry);
}

}  // namespace qvl::ui
