/*
 * Focus changes drive two replaceable functions, one reading the input method's state and one
 * setting it, with the state stored in between.
 */
#include "common/controls/IMEEdit.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>

bool CIMEEdit::focusSwitch = false;

CIMEEdit::CIMEEdit(QWidget* parent) : QPlainTextEdit(parent) {
  readOpenState = [this] { return !inputMethodHints().testFlag(Qt::ImhPreferLatin); };
  setOpenState = [this](bool open) {
    setInputMethodHints(open ? (inputMethodHints() & ~Qt::ImhPreferLatin) : (inputMethodHints() | Qt::ImhPreferLatin));
    if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImHints);
  };
  setOpenState(false);
}

void CIMEEdit::focusInEvent(QFocusEvent* event) {
  QPlainTextEdit::focusInEvent(event);
  if (!focusSwitch && setOpenState) setOpenState(imeOpen_);
}

void CIMEEdit::focusOutEvent(QFocusEvent* event) {
  QPlainTextEdit::focusOutEvent(event);
  if (focusSwitch) return;
  // Read before switching off; in the other order the stored state would be off every time.
  if (readOpenState) imeOpen_ = readOpenState();
  if (setOpenState) setOpenState(false);
}
