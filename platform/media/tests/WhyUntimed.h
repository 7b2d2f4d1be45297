#pragma once

#include <cctype>
#include <cstdio>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/media/AudioRenderer.h"
#include "platform/media/EventCodes.h"
#include "platform/media/FilterGraph.h"
#include "testing/main/WaitFor.h"
#include "testing/media/SchedulingProbe.h"
#include "testing/media/SinkMonitor.h"

namespace qvl::media::test {

// How near its time a beep leaves the sink where the sound's threads got a CPU at once. A wait
// of one of them for a CPU (at the sound's alignment, or in a timing answer) moves the beeps by
// as much at most: the bound held is this widened by the longest wait the witness saw.
inline constexpr RefTime kOnTime = 20 * kUnitsPerMs;
// Past this wait nothing is held: a bound widened by it would say nothing of the times, and the
// renderer, which writes each block 100 ms and more ahead of what the device holds, may have
// come late.
inline constexpr RefTime kMostDelay = 50 * kUnitsPerMs;

// Why what a sink played cannot be judged in this run, by witnesses outside the renderer; empty
// when it can. It cannot when one of the sound's threads waited longer than kMostDelay for a
// CPU, or when the sink's monitor could not take what it recorded in time (its onsets may then
// be wrong).
inline std::string WhyUntimed(const qvl::testing::SchedulingProbe& probe, const qvl::testing::SinkMonitor& monitor) {
  std::string why;
  if (probe.LongestDelay() > kMostDelay)
    why += "a sound thread waited " + std::to_string(probe.LongestDelay() / kUnitsPerMs) + " ms for a CPU; ";
  if (monitor.Overflows() > 0) why += "the monitor fell behind " + std::to_string(monitor.Overflows()) + " times; ";
  return why;
}

// The bound a beep's time is held to in this run (see kOnTime).
inline RefTime OnTimeBound(const qvl::testing::SchedulingProbe& probe) { return kOnTime + probe.LongestDelay(); }

// On a machine that kept up the renderer played nothing late and never ran its output dry; with
// startLate, no block came too late for the device as the sound started and none was left out
// either (a start on time never has one; sound that joins a running clock leaves out what was
// due before, by design).
inline void ExpectNothingLate(const AudioRenderer& renderer, bool startLate, const std::string& what) {
  EXPECT_EQ(renderer.SamplesPlayedLate(), 0u) << what << ": blocks played late";
  if (startLate) {
    EXPECT_EQ(renderer.SamplesLate(), 0u) << what << ": blocks came too late for the device";
    EXPECT_EQ(renderer.SamplesDropped(), 0u) << what << ": blocks left out";
  }
  EXPECT_EQ(renderer.OutputBreaks(), 0u) << what << ": the output ran dry";
}

// Holds the sound to what the witnesses allow: nothing late, and the beeps' times within the
// run's bound (checkTimes(bound)); a run that cannot be judged goes into untimed with its reason.
// The test's report notes each run's bound in ms ("-" where it was not judged).
inline void HoldWhereTheMachineKeptUp(const qvl::testing::SchedulingProbe& probe, const qvl::testing::SinkMonitor& monitor,
                                      const AudioRenderer& renderer, bool startLate, const std::string& what,
                                      std::string& untimed, const std::function<void(RefTime)>& checkTimes) {
  std::string key = "sound_times_bound_ms.";
  for (const char c : what) key += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  if (const std::string why = WhyUntimed(probe, monitor); !why.empty()) {
    ::testing::Test::RecordProperty(key, "-");
    untimed += what + ": " + why + "\n";
    return;
  }
  const RefTime bound = OnTimeBound(probe);
  ::testing::Test::RecordProperty(key, std::to_string(bound / kUnitsPerMs));
  ExpectNothingLate(renderer, startLate, what);
  checkTimes(bound);
}

// A start is judged by the threads it depends on, at the start alone: the renderer's streaming
// thread as it aligns the sound, the clock's that wakes it, and the client loops of its output
// and of the monitor, from the run until the monitor has read the first beep (kStartRead after
// it left the sink). Where they got a CPU at once a first beep leaves within 3 ms of its time, or
// 10 ms early on a sink just started; the bound is kStartOnTime widened by their longest wait
// there, up to kMostStartDelay. A wider bound could no longer tell a start 30 ms late (as a fault
// of the renderer's start has put it, 20 ms on a sink just started): such a start is not judged.
inline constexpr RefTime kStartOnTime = 15 * kUnitsPerMs;
inline constexpr RefTime kMostStartDelay = 3 * kUnitsPerMs;
inline constexpr RefTime kStartRead = 100 * kUnitsPerMs;

// Holds a start to what its threads allow: checkStart(bound), the bound from their waits between
// from (just before the run) and to (when the start's first beep left the sink); a start that
// cannot be judged goes into untimed with its reason. The report notes the bound
// ("start_bound_ms.<what>", "-" where it was not judged).
// Whatever the machine did after it: the start is judged apart from the rest of its run.
inline void HoldTheStartWhereItsThreadsKeptUp(const qvl::testing::SchedulingProbe& probe,
                                              const qvl::testing::SinkMonitor& monitor, RefTime from, RefTime to,
                                              const std::string& what, std::string& untimed,
                                              const std::function<void(RefTime)>& checkStart) {
  std::string key = "start_bound_ms.";
  for (const char c : what) key += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  const RefTime delay = probe.LongestDelayBetween(from, to + kStartRead);
  std::string why;
  if (delay > kMostStartDelay) why = "its start's thread waited " + std::to_string(delay / kUnitsPerMs) + " ms for a CPU";
  else if (monitor.Overflows() > 0) why = "the monitor fell behind";
  if (!why.empty()) {
    ::testing::Test::RecordProperty(key, "-");
    untimed += what + ", its start: " + why + "\n";
    return;
  }
  ::testing::Test::RecordProperty(key, std::to_string((kStartOnTime + delay) / kUnitsPerMs));
  checkStart(kStartOnTime + delay);
}

// A time in ms with a tenth, for a message.
inline std::string Ms(RefTime time) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(time) / kUnitsPerMs);
  return text;
}

// Takes the graph's events until it tells it completed; false when it did not in kWaitDeadline.
inline bool WaitForComplete(FilterGraph& graph) {
  return qvl::testing::WaitFor([&] {
    GraphEvent e;
    while (graph.Events().GetEvent(e, std::chrono::milliseconds(0)) == kOk) {
      if (e.code == event::kComplete) return true;
    }
    return false;
  });
}

}  // namespace qvl::media::test
