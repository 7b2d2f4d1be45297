/*
 * Builds QMenu trees from tables of MenuItemSpec, then finds and changes their entries by id.
 * AppendMenuItems stores the id in each action's data, and FindMenuAction matches on it for the
 * functions that check, enable or remove an entry. A triggered action passes its id to the
 * dispatcher.
 */
#include "platform/ui/MenuTable.h"

#include <QMenu>

#include "platform/ui/CommandDispatcher.h"
#include "platform/ui/PlainText.h"

namespace qvl::ui {

void AppendMenuItems(QMenu& menu, const std::vector<MenuItemSpec>& table, CommandDispatcher* dispatcher) {
  for (const auto& item : table) {
    if (!item.children.empty()) {
      QMenu* sub = menu.addMenu(ToQString(item.text));
      sub->menuAction()->setData(item.id);
      sub->setEnabled(item.enabled);
      AppendMenuItems(*sub, item.children, dispatcher);
      continue;
    }
    if (item.id == 0 && item.text.empty()) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(ToQString(item.text));
    action->setData(item.id);
    // A checked entry must be checkable as well, since Qt ignores setChecked on an action that is
    // not.
    action->setCheckable(item.checkable || item.checked);
    action->setChecked(item.checked);
    action->setEnabled(item.enabled);
    if (dispatcher) {
      const int id = item.id;
      // The lambda keeps the bare pointer, so the dispatcher must live as long as the actions can
      // be triggered.
      QObject::connect(action, &QAction::triggered, action, [dispatcher, id] { dispatcher->Dispatch(id); });
    }
  }
}

QMenu* BuildMenu(const std::vector<MenuItemSpec>& table, CommandDispatcher* dispatcher, QWidget* parent) {
  auto* menu = new QMenu(parent);
  AppendMenuItems(*menu, table, dispatcher);
  return menu;
}

QAction* FindMenuAction(const QMenu& menu, int id) {
  for (QAction* action : menu.actions()) {
    // A separator carries no data, which would read as 0 and match a search for id 0.
    if (action->isSeparator()) continue;
    // A submenu's own entry is searched but never matched, so the id stored on it cannot be found
    // here.
    if (QMenu* sub = action->menu()) {
      if (QAction* found = FindMenuAction(*sub, id)) return found;
      continue;
    }
    if (action->data().toInt() == id) return action;
  }
  return nullptr;
}

bool SetMenuChecked(const QMenu& menu, int id, bool checked) {
  QAction* action = FindMenuAction(menu, id);
  if (!action) return false;
  action->setCheckable(true);
  action->setChecked(checked);
  return true;
}

bool SetMenuEnabled(const QMenu& menu, int id, bool enabled) {
  QAction* action = FindMenuAction(menu, id);
  if (!action) return false;
  action->setEnabled(enabled);
  return true;
}

bool RemoveMenuItem(QMenu& menu, int id) {
  QAction* action = FindMenuAction(menu, id);
  if (!action) return false;
  // The action may sit in a submenu: remove it from whichever menu holds it.
  std::vector<QMenu*> pending{&menu};
  while (!pending.empty()) {
    QMenu* current = pending.back();
    pending.pop_back();
    if (current->actions().contains(action)) {
      current->removeAction(action);
      // removeAction only detaches the action from the menu; deleting it frees it, and pointers to
      // it kept elsewhere dangle.
      delete action;
      return true;
    }
    for (QAction* a : current->actions()) {
      if (a->menu()) pending.push_back(a->menu());
    }
  }
  return false;
}

void CheckMenuRadio(const QMenu& menu, int first, int last, int checkedId) {
  // Ids of the range that the menu lacks are skipped; a checkedId outside the range leaves all its
  // entries unchecked.
  for (int id = first; id <= last; ++id) {
    if (QAction* action = FindMenuAction(menu, id)) {
      action->setCheckable(true);
      action->setChecked(id == checkedId);
    }
  }
}

}  // namespace qvl::ui
