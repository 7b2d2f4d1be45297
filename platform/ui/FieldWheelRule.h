#pragma once

#include <QObject>

class QWidget;

namespace qvl::ui {

// The wheel in a dialog page that scrolls (a PageScroller's page): over a field that lacks the
// keyboard focus (a choice, a number, a slider, a row of tabs) it goes on to what scrolls around
// the field, as over the page's ground; a field takes it only while it has the focus, which the
// wheel never gives it. One filter for the whole application, installed by the first page view.
class FieldWheelRule : public QObject {
public:
  static void Install();
  // The field under the rule that holds the widget (the widget itself or one it lies in); null
  // when the widget lies in none or not in a page that scrolls.
  static QWidget* FieldOf(QWidget* widget);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  FieldWheelRule() = default;
};

}  // namespace qvl::ui
