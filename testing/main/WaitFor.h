#pragma once

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace qvl::testing {

// How long a test waits for what it expects before it fails: far beyond what a passing wait
// takes on a starved machine, so that only a fault ever reaches it. A wait that is known to take
// longer (a whole program's start) passes its own.
inline constexpr std::chrono::milliseconds kWaitDeadline = std::chrono::seconds(30);
// A whole program's start, to its window or its first work: a starved machine's GL and font
// set-up alone has taken more than a minute.
inline constexpr std::chrono::milliseconds kProgramStartDeadline = std::chrono::seconds(90);

// Polls the condition until it holds or the deadline passes; whether it held. Between polls
// meanwhile(pause) runs (a sleep, or a window test's event loop: ServeEventsUntil). The pause
// grows from 1 ms to 20 ms: what comes at once is seen at once, and a long wait leaves the cores
// to what it waits for.
template <class Condition, class Meanwhile>
bool WaitFor(Condition&& condition, std::chrono::milliseconds deadline, Meanwhile&& meanwhile) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (std::chrono::milliseconds pause(1);; pause = std::min(pause * 2, std::chrono::milliseconds(20))) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    meanwhile(pause);
  }
}

template <class Condition>
bool WaitFor(Condition&& condition, std::chrono::milliseconds deadline = kWaitDeadline) {
  return WaitFor(std::forward<Condition>(condition), deadline,
                 [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); });
}

// For a command that does not say whether it was taken and may run twice (a key or a click a
// starting program may miss, a reload): runs it, and again while its effect does not show, each
// time after twice the wait before, within the deadline; whether the effect showed.
template <class Command, class Condition, class Meanwhile>
bool WaitForRepeating(Command&& command, Condition&& condition, std::chrono::milliseconds deadline,
                      std::chrono::milliseconds firstWait, Meanwhile&& meanwhile) {
  command();
  auto since = std::chrono::steady_clock::now();
  auto wait = firstWait;
  return WaitFor(
      [&] {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() - since > wait) {
          command();
          since = std::chrono::steady_clock::now();
          wait *= 2;
        }
        return false;
      },
      deadline, std::forward<Meanwhile>(meanwhile));
}

template <class Command, class Condition>
bool WaitForRepeating(Command&& command, Condition&& condition, std::chrono::milliseconds deadline = kWaitDeadline,
                      std::chrono::milliseconds firstWait = std::chrono::seconds(5)) {
  return WaitForRepeating(std::forward<Command>(command), std::forward<Condition>(condition), deadline, firstWait,
                          [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); });
}

}  // namespace qvl::testing
