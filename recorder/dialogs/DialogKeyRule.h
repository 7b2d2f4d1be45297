#pragma once

#include <QObject>

class QWidget;

// Enter and Escape in a recorder dialog go to the focused control only: they never press OK or
// Cancel. The dialog eats the keys its controls leave, and no push button takes Enter as a click.
class DialogKeyRule : public QObject {
public:
  // Installs the rule on the dialog (or page) and its push buttons; the rule is owned by it.
  static void Install(QWidget& dialog);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  using QObject::QObject;
};
