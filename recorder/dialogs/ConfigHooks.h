#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/types/WinTypes.h"

class QMenu;
class QWidget;

// The file-name template and its two options, as the file-name editor edits them.
struct FileNameChoice {
  std::wstring filename;
  bool underbar = false;
  bool fullwidth = false;
};

// The modal choosers the option pages open. Tests put their own answers here; Standard() gives
// the real dialogs. A chooser that is cancelled (or not set) answers nothing and the page keeps
// what it had.
struct ConfigHooks {
  // Open-file dialog; filter in the "name|patterns|name|patterns||" form.
  std::function<std::optional<std::wstring>(QWidget* parent, const std::wstring& filter)> chooseFile;
  std::function<std::optional<std::wstring>(QWidget* parent, const std::wstring& title, const std::wstring& start)>
      chooseFolder;
  // The pattern text editor, given its caption and the edit's pattern; not set, the page runs
  // its own CEditorDlg.
  std::function<std::optional<std::wstring>(QWidget* parent, const std::wstring& title, const std::wstring& pattern)>
      editPattern;
  std::function<std::optional<qvl::COLORREF>(QWidget* parent, qvl::COLORREF initial)> chooseColor;
  // The file-name template editor; true when it ended with OK (the choice then holds the edit).
  // Not set, the download page runs its own CFileNameDlg.
  std::function<bool(QWidget* parent, FileNameChoice& choice)> editFileName;
  // Starts the sound and returns at once.
  std::function<void(const std::wstring& path)> playSound;
  // Shows a pop-up menu at the cursor; a chosen item runs its command.
  std::function<void(QMenu& menu)> trackMenu;

  static ConfigHooks Standard();
};
