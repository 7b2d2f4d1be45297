#include "common/controls/CustomEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHideEvent>
#include <QMouseEvent>

void CCustomEdit::mousePressEvent(QMouseEvent* event) {
  CSimpleEdit::mousePressEvent(event);
  if (!selected_) {
    selectAll();
    selected_ = true;
  }
}

void CCustomEdit::focusOutEvent(QFocusEvent* event) {
  CSimpleEdit::focusOutEvent(event);
  // Another application taking the focus keeps the mark, so coming back does not select all;
  // another window of the program taking it clears the mark, as another control does.
  if (event->reason() != Qt::ActiveWindowFocusReason) {
    selected_ = false;
  } else if (QWidget* active = QApplication::activeWindow(); active && active != window()) {
    selected_ = false;
  }
}

void CCustomEdit::hideEvent(QHideEvent* event) {
  CSimpleEdit::hideEvent(event);
  // Closed with its dialog: the focus went back to the program, whichever window the system
  // gives it to. A minimised window (a hide the system sends) keeps the mark.
  if (!event->spontaneous()) selected_ = false;
}
