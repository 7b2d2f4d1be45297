#include "platform/ui/FieldWheelRule.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>

#include "platform/ui/PageScroller.h"

namespace qvl::ui {

namespace {

bool IsField(const QWidget& w) {
  if (qobject_cast<const QScrollBar*>(&w)) return false;
  return qobject_cast<const QComboBox*>(&w) || qobject_cast<const QAbstractSpinBox*>(&w) ||
         qobject_cast<const QAbstractSlider*>(&w) || qobject_cast<const QTabBar*>(&w);
}

bool Focused(const QWidget& field) {
  const QWidget* focus = QApplication::focusWidget();
  return field.hasFocus() || (focus && field.isAncestorOf(focus));
}

}  // namespace

void FieldWheelRule::Install() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  // By its type, not findChild: without a meta-object of its own every child would match.
  for (QObject* child : app->children())
    if (dynamic_cast<FieldWheelRule*>(child)) return;
  auto* rule = new FieldWheelRule;
  rule->setParent(app);
  app->installEventFilter(rule);
}

QWidget* FieldWheelRule::FieldOf(QWidget* widget) {
  QWidget* field = nullptr;
  for (QWidget* up = widget; up && !up->isWindow(); up = up->parentWidget()) {
    if (dynamic_cast<PageScroller*>(up)) return field;
    if (!field && IsField(*up)) field = up;
  }
  return nullptr;
}

bool FieldWheelRule::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Wheel) return false;
  auto* wheel = static_cast<QWheelEvent*>(event);
  if (watched->isWindowType()) {
    // The window hears of the wheel before the widget under the pointer does, and before the
    // application gives that widget the focus a wheel gives: a field under the rule gives that
    // up first, so that the focus stays where the user put it.
    QWidget* under = QApplication::widgetAt(wheel->globalPosition().toPoint());
    QWidget* field = FieldOf(under);
    if (!field || Focused(*field)) return false;
    for (QWidget* w = under; w; w = w->parentWidget()) {
      if (w->focusPolicy() == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
      if (w == field) break;
    }
    return false;
  }
  if (!watched->isWidgetType()) return false;
  QWidget* field = FieldOf(static_cast<QWidget*>(watched));
  if (!field || Focused(*field)) return false;
  // Left untaken, the application offers it to the parents in turn, up to what scrolls.
  wheel->ignore();
  return true;
}

}  // namespace qvl::ui
