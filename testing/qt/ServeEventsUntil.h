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

}  // namespace qvl::testing
