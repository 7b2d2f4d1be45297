#pragma once

#include <QToolBar>

#include <functional>
#include <vector>

#include "platform/ui/CommandDispatcher.h"
#include "platform/ui/MenuTable.h"

class QMenu;
class QToolButton;

// The main window's tool bar: seven buttons with tooltips; "更新" has a drop-down of its popup
// (without "更新" itself) and "オプション" is a whole drop-down. Buttons that do not fit go to
// the bar's extension menu. Menus are rebuilt each time they open, so their checks are current.
class CCustomToolBar : public QToolBar {
public:
  struct Button {
    int command;
    const wchar_t* tooltip;
  };
  static const std::vector<Button>& Buttons();

  // menuOf: the table of a button's drop-down; commands go through the main window's dispatcher.
  CCustomToolBar(std::function<std::vector<qvl::ui::MenuItemSpec>(int index)> menuOf,
                 qvl::ui::CommandDispatcher* dispatcher, QWidget* parent = nullptr);

  QToolButton* ButtonAt(int index) const;
  // The drop-down of a button as it would open now (tests look at it instead of opening it).
  QMenu* DropDown(int index);
  void ResizeButtons();

private:
  std::function<std::vector<qvl::ui::MenuItemSpec>(int)> menuOf_;
  qvl::ui::CommandDispatcher* dispatcher_;
  std::vector<QToolButton*> buttons_;
  std::vector<QMenu*> menus_;
};
