// The main window's tool bar and the sort and template menus it shares with menu 129.
#include <QMenu>
#include <QToolBar>

#include "platform/ui/MenuTable.h"
#include "platform/ui/PlainText.h"
#include "recorder/lists/ChannelListCtrl.h"
#include "recorder/window/CustomReBar.h"
#include "recorder/window/CustomToolBar.h"
#include "recorder/window/MainApp.h"
#include "recorder/window/MainDlg.h"
#include "recorder/window/MainMenus.h"
#include "recorder/window/WindowMessages.h"

namespace {

// The action of a main-menu entry, a plain item or one that carries a submenu.
QAction* FindEntry(const QMenu& menu, int id) {
  for (QAction* action : menu.actions()) {
    if (action->isSeparator()) continue;
    if (action->data().toInt() == id) return action;
    if (QMenu* sub = action->menu()) {
      if (QAction* found = FindEntry(*sub, id)) return found;
    }
  }
  return nullptr;
}

// Puts the popup under the entry as its submenu; the entry keeps its text and id.
void AttachSubmenu(QMenu& mainMenu, int id, QMenu* popup) {
  QAction* entry = FindEntry(mainMenu, id);
  if (!entry) return;
  popup->setTitle(entry->text());
  popup->menuAction()->setData(id);
  // Find the menu that lists the entry and swap it for the popup's action.
  QList<QMenu*> pending{&mainMenu};
  while (!pending.isEmpty()) {
    QMenu* current = pending.takeLast();
    if (current->actions().contains(entry)) {
      current->insertAction(entry, popup->menuAction());
      current->removeAction(entry);
      if (!entry->menu() && entry->parent() == current) delete entry;
      return;
    }
    for (QAction* a : current->actions()) {
      if (a->menu()) pending.push_back(a->menu());
    }
  }
}

}  // namespace

void CMainDlg::CreateToolBar() {
  rebar_ = new CCustomReBar(toolBar_);
  rebar_->CreateBar(&commands);
  rebar_->ToolBar()->menuTable = [this](int button, bool chevron) { return ToolMenuTable(button, chevron); };
  toolBar_->addWidget(rebar_);
}

std::vector<qvl::ui::MenuItemSpec> CMainDlg::ToolMenuTable(int button, bool chevron) const {
  const auto& s = app_.settings;
  switch (button) {
    case 0:
      return mainmenu::RefreshMenu(s,
                                   mainmenu::ComputeRefreshItemStates(app_.refreshStopRequest != 0, s.observeBaseEnable != 0,
                                                                      app_.refreshThreadRunning != 0,
                                                                      singleRefreshPending && singleRefreshPending()),
                                   chevron);
    case 1:
      return mainmenu::NotifyMenu(s);
    case 2:
      return mainmenu::SortMenu(s.sortMenu, s.sortIndex);
    case 3:
      return mainmenu::TemplateMenu(s.templates);
    case 4:
      return mainmenu::ViewMenu(s);
    case 5:
      return mainmenu::OptionMenu();
    default:
      return {};
  }
}

void CMainDlg::BuildSortMenu() {
  int added = 0;
  const auto table = mainmenu::SortMenu(app_.settings.sortMenu, app_.settings.sortIndex, &added);
  if (added == 0) return;  // the entry keeps what it had
  QMenu* old = sortPopup_;
  sortPopup_ = qvl::ui::BuildMenu(table, &commands, this);
  AttachSubmenu(*mainMenu_, kCmdSortMenu, sortPopup_);
  delete old;
}

void CMainDlg::BuildTemplateMenu() {
  int added = 0;
  const auto table = mainmenu::TemplateMenu(app_.settings.templates, &added);
  if (added == 0) return;
  QMenu* old = templatePopup_;
  templatePopup_ = qvl::ui::BuildMenu(table, &commands, this);
  AttachSubmenu(*mainMenu_, kCmdTemplateMenu, templatePopup_);
  delete old;
}

void CMainDlg::OnSortMenu(int id) {
  auto& s = app_.settings;
  const int index = id - kCmdSortFirst;
  bool changed = false;
  {
    // The refresh thread sorts by these while we set them.
    const auto lock = s.LockValues();
    s.sortEnable = 1;
    s.listSortLastGreater = 1;
    changed = index != s.sortIndex;
    // The same entry again runs its toggling keys the other way.
    s.sortToggle = changed ? 0 : (s.sortToggle ? 0 : 1);
    s.sortIndex = index;
  }
  if (changed && sortPopup_) qvl::ui::CheckMenuRadio(*sortPopup_, kCmdSortFirst, kCmdSortLast, id);
  if (applyMenuSort) applyMenuSort(index);
  RunPass(rebuildChannelViews);
  if (channelList_) channelList_->SelectOnly(-1);
  RunPass(deselectChannelRows);
}

void CMainDlg::OnTemplateMenu(int id) {
  auto& s = app_.settings;
  TemplateItem item;
  if (!s.templates.GetEnabledAt(id - kCmdTemplateFirst, item)) return;
  s.columnFormat.Assign(item.columns);
  if (channelList_) {
    channelList_->setUpdatesEnabled(false);
    channelList_->ResetColumns();
    channelList_->RecalcLayout();
    channelList_->setUpdatesEnabled(true);
    channelList_->viewport()->update();
  }
  RunPass(onColumnFormatChanged);
}
