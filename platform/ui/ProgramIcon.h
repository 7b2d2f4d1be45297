#pragma once

#include <QIcon>
#include <QString>

namespace qvl::ui {

// A program's own icon, the sizes drawn for it that the program links in (":/program-icon/",
// packaging/): the icon of all its windows and of its tray icon. Null when none is linked.
QIcon ProgramIcon();

// Gives the application its icon and its desktop entry's name (the entry's id without
// ".desktop"), so its windows, the tray, the task bar and a Wayland desktop show the program as
// its menu entry does.
void SetProgramIdentity(const QString& desktopEntry);

}  // namespace qvl::ui
