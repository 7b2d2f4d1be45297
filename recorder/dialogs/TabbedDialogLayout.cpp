/*
 * Fits a tab control and its two buttons to their contents: the largest page sets a common size,
 * the tab control grows to hold it, and the buttons are then placed from its right and bottom
 * edges.
 */
#include "recorder/dialogs/TabbedDialogLayout.h"

#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

#include "platform/ui/DialogUnits.h"

QSize LayoutTabbedDialog(const qvl::ui::DialogUnits& units, const TabbedDialogTemplate& layout, QTabWidget& tabs,
                         const std::vector<QWidget*>& pages, QPushButton& ok, QPushButton& cancel) {
  // childrenRect measures the controls where they stand, so they must be placed before this call.
  // QRect::right() is x + width - 1, hence the + 1: a control at x 10, 100 wide, gives 109 + 1 =
  // 110, then the margin is added.
  QSize content;
  for (QWidget* page : pages) {
    const QRect used = page->childrenRect();
    content = content.expandedTo(QSize(used.right() + 1 + units.X(7), used.bottom() + 1 + units.Y(7)));
  }
  for (QWidget* page : pages) page->setMinimumSize(content);
  const QSize bar = tabs.tabBar()->sizeHint();
  const QRect place = units.Rect(layout.tabs.x(), layout.tabs.y(), layout.tabs.width(), layout.tabs.height());
  // expandedTo takes the larger width and height separately, so the template's size is a lower
  // limit.
  const QSize size = place.size().expandedTo(
      QSize(std::max(bar.width(), content.width()) + units.X(4), bar.height() + content.height() + units.Y(4)));
  const QRect tabRect(place.topLeft(), size);
  tabs.setGeometry(tabRect);
  const int buttonTop = tabRect.bottom() + 1 + units.Y(layout.buttonsBelow);
  const QSize button = units.Rect(0, 0, 50, 14).size();
  cancel.setGeometry(QRect(QPoint(tabRect.right() + 1 - button.width(), buttonTop), button));
  ok.setGeometry(QRect(QPoint(cancel.x() - units.X(layout.buttonGap) - button.width(), buttonTop), button));
  return {tabRect.right() + 1 + units.X(7), buttonTop + button.height() + units.Y(7)};
}
