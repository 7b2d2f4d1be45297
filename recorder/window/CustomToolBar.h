#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <vector>

#include "platform/ui/MenuTable.h"

class QMenu;
class QToolButton;

namespace qvl::ui {
class CommandDispatcher;
}

// The main window's six drop-down buttons (refresh, notify, sort, template, view, options).
// Their menus are built fresh at every opening; while one is open, moving the mouse over
// another button opens that one's menu, as in a menu bar. Buttons that do not fit are hidden.
class CCustomToolBar : public QWidget {
public:
  static constexpr int kButtonCount = 6;

  explicit CCustomToolBar(QWidget* parent);

  // The menu of a button from the current state; chevron: as the chevron offers it.
  std::function<std::vector<qvl::ui::MenuItemSpec>(int button, bool chevron)> menuTable;

  void CreateButtons(qvl::ui::CommandDispatcher* dispatcher);
  // 22 x 16 dialog units of the main window's font.
  void UpdateButtonSize();
  QToolButton* Button(int index) const { return buttons_[index]; }
  // Refills a button's drop-down from menuTable, as opening it does.
  QMenu* FillMenu(int index);
  // The first button that is hidden for want of room; kButtonCount when all show.
  int FirstHiddenButton() const;
  int FullWidth() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void LayoutButtons();
  int ButtonAt(const QPoint& globalPos) const;

  std::array<QToolButton*, kButtonCount> buttons_{};
  std::array<QMenu*, kButtonCount> menus_{};
  qvl::ui::CommandDispatcher* dispatcher_ = nullptr;
  QSize buttonSize_{32, 24};
  int openIndex_ = -1;
  int nextIndex_ = -1;
};
