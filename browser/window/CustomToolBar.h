#pragma once

#include <QToolBar>

#include <functional>
#include <vector>

#include "platform/ui/CommandDispatcher.h"
#include "platform/ui/MenuTable.h"

class QMenu;
class QToolButton;

// The main window's tool bar: seven buttons with tooltips; "更新" has a drop-down of its popup
// (without "更新" itself) and "オプション" is a whole drop-down. While a drop-down is open,
// moving the pointer onto another button switches to that button's menu (or just closes it), as
// a menu bar does. The chevron of a narrowed bar opens the main menu without the items of the
// buttons still shown. Menus are rebuilt each time they open, so their checks are current.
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
  // The button under a screen point, -1 for none.
  int HitTest(const QPoint& global) const;
  // The pointer moved to a screen point while the drop-down of button `open` was up: over another
  // button, that menu closes and the button's own opens next (if it has one). True when it closed.
  bool OnMenuHover(int open, const QPoint& global);
  int NextMenu() const { return next_; }
  // The leading buttons that are wholly shown.
  int CountVisibleButtons() const;
  // The chevron's menu as it would open now.
  QMenu* ChevronMenu();

  // The whole main menu ("MAIN"), whose items stand for the buttons in order.
  std::function<std::vector<qvl::ui::MenuItemSpec>()> mainMenu;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  std::function<std::vector<qvl::ui::MenuItemSpec>(int)> menuOf_;
  qvl::ui::CommandDispatcher* dispatcher_;
  std::vector<QToolButton*> buttons_;
  std::vector<QMenu*> menus_;
  QMenu* chevron_ = nullptr;
  QToolButton* extension_ = nullptr;
  int next_ = -1;
};
