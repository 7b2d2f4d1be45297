#pragma once

#include <string>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace qvl::ui {

class CommandDispatcher;

// One entry of a menu table. id 0 with no children and empty text is a separator; an entry
// with children is a submenu. Texts are our own menu texts ("&" marks the mnemonic).
struct MenuItemSpec {
  int id = 0;
  std::wstring text;
  bool checked = false;
  bool enabled = true;
  bool checkable = false;
  std::vector<MenuItemSpec> children;

  static MenuItemSpec Separator() { return {}; }
};

// Builds the menu; each action carries its id (QAction::data) and triggers the dispatcher.
// The menu is owned by parent (or by the caller when parent is null).
QMenu* BuildMenu(const std::vector<MenuItemSpec>& table, CommandDispatcher* dispatcher, QWidget* parent);
void AppendMenuItems(QMenu& menu, const std::vector<MenuItemSpec>& table, CommandDispatcher* dispatcher);

// Looks an id up through the submenus; null when absent.
QAction* FindMenuAction(const QMenu& menu, int id);
bool SetMenuChecked(const QMenu& menu, int id, bool checked);
bool SetMenuEnabled(const QMenu& menu, int id, bool enabled);
bool RemoveMenuItem(QMenu& menu, int id);
// Checks the entry of [first, last] whose id is checkedId and unchecks the others of the range.
void CheckMenuRadio(const QMenu& menu, int first, int last, int checkedId);

}  // namespace qvl::ui
