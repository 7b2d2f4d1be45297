/*
 * Hands a context-menu request on the header to onRightButton, or swallows it when unset.
 */
#include "recorder/lists/ListHeaderCtrl.h"

#include <QContextMenuEvent>

CListHeaderCtrl::CListHeaderCtrl(QWidget* parent) : ElidingHeaderView(parent) {}

void CListHeaderCtrl::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  if (onRightButton) onRightButton();
}
