#pragma once

#include <QIcon>
#include <QString>

namespace qvl::ui {

// A program's own icon, the sizes drawn for it that the program links in (":/program-icon/",
// packaging/): the icon of all its windows and of its tray icon. Null when none is linked.
QIcon ProgramIcon();
// Starts decoding the icon's images on a thread of its own, once the application object is made;
// the next ProgramIcon takes them from there instead of decoding them on the window's thread.
void DecodeProgramIconAhead();

// Gives the application its icon and its desktop entry's name (the entry's id without
// ".desktop"), so its windows, the tray, the task bar and a Wayland desktop show the program as
// its menu entry does.
void SetProgramIdentity(const QString& desktopEntry);
// The two halves of it. The icon (its images decoded, the image plugins looked over: some
// milliseconds) may come later than the name, as long as it comes before the first window shows;
// a window that exists then takes it too.
void SetDesktopEntry(const QString& desktopEntry);
void SetProgramIcon();

}  // namespace qvl::ui
