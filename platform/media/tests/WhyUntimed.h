#pragma once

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

// The longest a thread may have waited for a CPU with nothing of the sound late: the renderer
// writes each block 100 ms and more ahead of what the device holds.
inline constexpr RefTime kKeptUp = 40 * kUnitsPerMs;
// The same with each beep held to its time: a wait at the sound's alignment moves every beep
// after it by as much, and the tests allow 20 ms.
inline constexpr RefTime kKeptTime = 10 * kUnitsPerMs;

// Why what a sink played cannot be held to `tolerated` in this run, judged by witnesses outside
// the renderer; empty when the machine kept up. It did not when a probe thread waited for a CPU
// longer than that, or when the sink's monitor could not take what it recorded in time (its
// onsets may then be wrong).
inline std::string WhyUntimed(const qvl::testing::SchedulingProbe& probe, const qvl::testing::SinkMonitor& monitor,
                              RefTime tolerated = kKeptTime) {
  std::string why;
  if (probe.LongestDelay() > tolerated)
    why += "a thread waited " + std::to_string(probe.LongestDelay() / kUnitsPerMs) + " ms for a CPU; ";
  if (monitor.Overflows() > 0) why += "the monitor fell behind " + std::to_string(monitor.Overflows()) + " times; ";
  return why;
}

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

// Holds the sound to what the witnesses allow: nothing late where the machine kept up, and the
// beeps' times (checkTimes) where it kept time too; what could not be held goes into untimed
// with its reason.
inline void HoldWhereTheMachineKeptUp(const qvl::testing::SchedulingProbe& probe, const qvl::testing::SinkMonitor& monitor,
                                      const AudioRenderer& renderer, bool startLate, const std::string& what,
                                      std::string& untimed, const std::function<void()>& checkTimes) {
  if (const std::string why = WhyUntimed(probe, monitor, kKeptUp); !why.empty()) {
    untimed += what + ": " + why + "\n";
    return;
  }
  ExpectNothingLate(renderer, startLate, what);
  if (const std::string why = WhyUntimed(probe, monitor); !why.empty()) {
    untimed += what + " (its times): " + why + "\n";
    return;
  }
  checkTimes();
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
