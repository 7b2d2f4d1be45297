/*
 * Re-sends chosen mouse events from the edit to a target widget. Moves and the right button pass
 * through Forward, which prefers the set target to the parent; other buttons keep the line edit's
 * handling.
 */
#include "common/controls/ShortcutEdit.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMouseEvent>

// Without tracking, Qt reports moves only while a button is held.
CShortcutEdit::CShortcutEdit(QWidget* parent) : CSimpleEdit(parent) { setMouseTracking(true); }

void CShortcutEdit::Forward(QMouseEvent* event) {
  QWidget* parent = target_ ? target_ : parentWidget();
  if (!parent) {
    event->ignore();
    return;
  }
  // The target must be an ancestor of the edit, as mapTo requires.
  const QPointF at = mapTo(parent, event->position().toPoint());
  QMouseEvent copy(event->type(), at, event->globalPosition(), event->button(), event->buttons(), event->modifiers());
  QCoreApplication::sendEvent(parent, &copy);
  event->accept();
}

void CShortcutEdit::mouseMoveEvent(QMouseEvent* event) { Forward(event); }

void CShortcutEdit::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    Forward(event);
  } else {
    CSimpleEdit::mousePressEvent(event);
  }
}

void CShortcutEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    Forward(event);
  } else {
    CSimpleEdit::mouseReleaseEvent(event);
  }
}

// The right button belongs to the gesture, not to the edit's menu.
void CShortcutEdit::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }
