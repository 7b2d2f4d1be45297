/*
 * Keeps one single-shot timer that each key, input-method, mouse-press or focus event restarts.
 * When it runs out, the application-wide cursor flash time goes to 0, and the next such event puts
 * back the value saved at construction. resting_ tells which of the two states holds, so the hint
 * is written only when the state changes.
 */
#include "platform/ui/CaretBlinkTimeout.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

namespace qvl::ui {

CaretBlinkTimeout::CaretBlinkTimeout(int quietMs)
    : QObject(QCoreApplication::instance()), flashTime_(QGuiApplication::styleHints()->cursorFlashTime()) {
  quiet_.setSingleShot(true);
  quiet_.setInterval(quietMs);
  connect(&quiet_, &QTimer::timeout, this, [this] {
    resting_ = true;
    // Every caret shows still from now on (the edits follow the hint as it changes).
    QGuiApplication::styleHints()->setCursorFlashTime(0);
  });
}

CaretBlinkTimeout::~CaretBlinkTimeout() {
  // Only while resting does the hint hold the 0 set here; otherwise there is nothing to put back.
  if (resting_) QGuiApplication::styleHints()->setCursorFlashTime(flashTime_);
}

CaretBlinkTimeout* CaretBlinkTimeout::Install(int quietMs) {
  auto* timeout = new CaretBlinkTimeout(quietMs);
  if (timeout->flashTime_ > 0) {  // a platform whose carets never blink has nothing to stop
    QCoreApplication::instance()->installEventFilter(timeout);
    timeout->quiet_.start();
  }
  return timeout;
}

void CaretBlinkTimeout::Wake() {
  if (resting_) {
    resting_ = false;
    QGuiApplication::styleHints()->setCursorFlashTime(flashTime_);
  }
  // Starting a running timer begins its interval anew, so the quiet spell counts from the latest
  // event.
  quiet_.start();
}

bool CaretBlinkTimeout::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::FocusIn:
      Wake();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace qvl::ui
