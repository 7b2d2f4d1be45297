#pragma once

#include <QPlainTextEdit>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/CommandDispatcher.h"

class QMenu;
namespace qvl::ui {
struct MenuItemSpec;
}

// The read-only information bar under the channel and download lists, with its own context
// menu: copy, select all, and searching the selection in the channel list or on the web (the
// main window runs the search with the stored selection).
class CInfoEdit : public QPlainTextEdit {
 public:
  static constexpr int kCommandCopy = 33232;
  static constexpr int kCommandSelectAll = 33233;
  static constexpr int kCommandSearchChannel = 33234;
  static constexpr int kCommandSearchGoogle = 33235;

  explicit CInfoEdit(QWidget* parent = nullptr);

  static std::vector<qvl::ui::MenuItemSpec> MenuTable();
  // Runs a command of the context menu; false for another id.
  bool OnCommand(int id);
  // The selected text, or empty for a caret without a selection.
  void StoreSelection();

  std::wstring storedSelection;
  // Shows the context menu; tests look at the menu here instead of a popup.
  std::function<void(QMenu& menu)> showMenu;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void SendToMainWindow(int id);

  qvl::ui::CommandDispatcher commands_;
};
