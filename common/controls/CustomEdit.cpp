#include "common/controls/CustomEdit.h"

#include <QFocusEvent>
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
  // Another application taking the focus keeps the mark, so coming back does not select all.
  if (event->reason() != Qt::ActiveWindowFocusReason) selected_ = false;
}
