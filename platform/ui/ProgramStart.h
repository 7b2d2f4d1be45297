#pragma once

namespace qvl::ui {

// What each of the three programs does at its start around its application object, the same
// for all of them.
class ProgramStart {
public:
  // Before the application object: X11 (XWayland on a Wayland session) wherever the user has not
  // chosen a platform (QT_QPA_PLATFORM) and an X display is there, as window placement, snapping
  // and topmost need it. Without DISPLAY, Qt chooses as it would.
  static void BeforeApplication();
  // After the application object: Qt's own texts (edit fields' menus, standard buttons, file and
  // colour pickers) in Japanese, as the rest of the program, whatever the locale. From Qt's own
  // translations folder (Debian's qt6-translations-l10n); without it they stay English. False
  // when the translation could not be loaded.
  static bool AfterApplication();
};

}  // namespace qvl::ui
