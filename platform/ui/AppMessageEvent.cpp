/*
 * Carries a message number and its two parameters in a Qt event, under a type that all instances
 * share.
 */
#include "platform/ui/AppMessageEvent.h"

namespace qvl::ui {

AppMessageEvent::AppMessageEvent(unsigned message_, std::intptr_t wParam_, std::intptr_t lParam_)
    : QEvent(EventType()), message(message_), wParam(wParam_), lParam(lParam_) {}

QEvent::Type AppMessageEvent::EventType() {
  // Registered on the first call only, because each registration would return a different type.
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

}  // namespace qvl::ui
