/*
 * Asks the hook about each event of the watched object first; an empty hook, or one returning
 * false, leaves the event to QObject's own filter.
 */
#include "platform/ui/EventHook.h"

namespace qvl::ui {

EventHook::EventHook(QObject* watched, Hook hook) : QObject(watched), hook_(std::move(hook)) {}

EventHook* EventHook::Install(QObject* watched, Hook hook) {
  auto* filter = new EventHook(watched, std::move(hook));
  watched->installEventFilter(filter);
  return filter;
}

bool EventHook::eventFilter(QObject* watched, QEvent* event) {
  return hook_ && hook_(watched, event) ? true : QObject::eventFilter(watched, event);
}

}  // namespace qvl::ui
