#pragma once

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <utility>

#include "testing/main/WaitFor.h"

namespace qvl::testing {

// Runs the calling thread's event loop for the pause, woken by each event.
inline void ServeEventsFor(std::chrono::milliseconds pause) {
  QEventLoop loop;
  QTimer::singleShot(pause, &loop, &QEventLoop::quit);
  loop.exec();
}

// WaitFor for a condition that the calling thread's own events make true (a window's posted
// calls, a reply read on the GUI thread, the clipboard this process owns): the thread's event
// loop runs between polls.
template <class Condition>
bool ServeEventsUntil(Condition&& condition, std::chrono::milliseconds deadline = kWaitDeadline) {
  return WaitFor(std::forward<Condition>(condition), deadline, ServeEventsFor);
}

// WaitForRepeating with the thread's event loop run between polls.
template <class Command, class Condition>
bool ServeEventsRepeatingUntil(Command&& command, Condition&& condition,
                               std::chrono::milliseconds firstWait = std::chrono::seconds(5)) {
  return WaitForRepeating(std::forward<Command>(command), std::forward<Condition>(condition), kWaitDeadline, firstWait,
                          ServeEventsFor);
}

}  // namespace qvl::testing
