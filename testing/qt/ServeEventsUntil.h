#pragma once

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <utility>

#include "testing/main/WaitFor.h"

namespace qvl::testing {

// WaitFor for a condition that the calling thread's own events make true (a window's posted
// calls, a reply read on the GUI thread, the clipboard this process owns): the thread's event
// loop runs between polls, woken by each event.
template <class Condition>
bool ServeEventsUntil(Condition&& condition, std::chrono::milliseconds deadline = kWaitDeadline) {
  return WaitFor(std::forward<Condition>(condition), deadline, [](std::chrono::milliseconds pause) {
    QEventLoop loop;
    QTimer::singleShot(pause, &loop, &QEventLoop::quit);
    loop.exec();
  });
}

// For a command that does not say whether it was taken and may run twice (a reload, a key that
// opens what may be open already): runs it, and again while its effect does not show, each time
// after twice the wait before, within the common deadline.
template <class Command, class Condition>
bool ServeEventsRepeatingUntil(Command&& command, Condition&& condition,
                               std::chrono::milliseconds firstWait = std::chrono::seconds(5)) {
  command();
  auto since = std::chrono::steady_clock::now();
  auto wait = firstWait;
  return ServeEventsUntil([&] {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() - since > wait) {
      command();
      since = std::chrono::steady_clock::now();
      wait *= 2;
    }
    return false;
  });
}

}  // namespace qvl::testing
