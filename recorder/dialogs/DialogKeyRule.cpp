/*
 * Filters the events of the dialog itself, not of its controls, so Enter and Escape are stopped
 * only once they reach the dialog.
 */
#include "recorder/dialogs/DialogKeyRule.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

void DialogKeyRule::Install(QWidget& dialog) {
  dialog.installEventFilter(new DialogKeyRule(&dialog));
  // Finds only the buttons that exist now, so Install has to come after the dialog is built.
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
}

bool DialogKeyRule::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // The control had its turn; the dialog gets none.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) return true;
  }
  return QObject::eventFilter(watched, event);
}
