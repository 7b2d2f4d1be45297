#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/media/PresentationTimeLine.h"
#include "platform/media/QualProp.h"
#include "platform/media/ReferenceClock.h"
#include "platform/media/SchedulerCallback.h"
#include "platform/media/TimeSource.h"

namespace qvl::media {

// The video renderer's presentation queue: a thread of its own that holds each sample until its
// time on the graph's clock, shows it through the callback, drops it when it comes more than
// three quarters of a frame late (also when it is that late by the time the display would put
// it on the screen), and keeps the one-second frame statistics. A sample's time is its stamp as
// the graph's presentation time line has it (a live source's late data moves it on), and a
// sample due past the sound its source has handed on waits for that sound.
class Scheduler {
 public:
  // The decision about one sample, d = presentation time - clock time (sign turned for a
  // negative rate). lead: how long the display takes to put a shown sample on the screen; the
  // sample is shown that much earlier, but dropped only when the clock itself is past it by
  // more than three quarters of a frame (a lead never costs a frame that was shown before).
  struct Judgement {
    enum class Action { Show, Drop, Wait } action = Action::Show;
    long waitMs = 0;  // for Wait
  };
  static Judgement Judge(RefTime d, RefTime quarterFrame, float rate, RefTime lead = 0);
  // The most a display's lead is taken for.
  static constexpr RefTime kMaxLead = 250 * kUnitsPerMs;

  // systemTime: where the statistics read the system time (the monotonic clock when null).
  explicit Scheduler(SchedulerCallback* callback, std::shared_ptr<TimeSource> systemTime = nullptr);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Starts the thread (kUnexpected when it runs already) and clears the statistics. A sample's
  // presentation time t plays when clock time - streamStart reaches t; without a clock every
  // sample shows at once.
  HResult Start(std::shared_ptr<ReferenceClock> clock, RefTime streamStart = 0);
  // Ends the thread and empties the queue; the statistics stay until the next Start.
  HResult Stop();
  // kNotInitialized before Start, kFail after the thread ended on a failed show. showNow (or no
  // clock) shows the sample at once with time 0, outside the statistics.
  HResult Submit(const SamplePtr& sample, bool showNow);
  // Empties the queue (waits up to 5 s for the thread to do it).
  HResult Discard();

  void SetFrameInterval(RefTime interval, RefTime quarter);
  RefTime FrameInterval() const;
  void SetRate(float rate);
  // A new start time after a pause; while held nothing is judged.
  void SetStreamStart(RefTime streamStart);
  // The graph's presentation time line (none: samples present at their stamps).
  void SetTimeLine(std::shared_ptr<const PresentationTimeLine> timeLine);
  // How often a sample waiting for its sound is judged again.
  static constexpr long kSoundWaitMs = 5;
  void SetHeld(bool held);

  std::size_t QueueLength() const;
  // Waits until fewer than limit samples wait, or abort() turns true (checked at every Wake).
  void WaitForRoom(std::size_t limit, const std::function<bool()>& abort);
  // Waits until the queue is empty and nothing is being judged or shown, or abort() turns true.
  void WaitForIdle(const std::function<bool()>& abort);
  // Wakes WaitForRoom so that it checks its abort condition.
  void Wake();
  // Whether the queue is empty and nothing is being shown.
  bool IsIdle() const;

  FrameStatistics Statistics() const;
  RefTime LastSampleTime() const { return 0; }  // read for repaints; nothing writes it

 private:
  void Loop();
  // Judges queued samples until one has to wait; gives the wait in ms (-1: none), and whether
  // the one waiting is due and waits for its sound.
  long Drain(bool& failed, bool& forSound);
  RefTime Presented(const std::shared_ptr<const PresentationTimeLine>& timeLine, RefTime stamp) const {
    return timeLine ? timeLine->Presented(stamp) : stamp;
  }
  void Record(RefTime d, RefTime systemTime);
  // Whether the sample at t, shown now, is still within its time on the clock; counts it as
  // dropped (in lateShows) when not.
  static StillDue StillDueAt(std::shared_ptr<ReferenceClock> clock, RefTime base, RefTime t, RefTime quarterFrame,
                             float rate, std::shared_ptr<std::atomic<int>> lateShows);
  void ClearStatistics();

  SchedulerCallback* callback_;
  std::shared_ptr<TimeSource> systemTime_;

  mutable std::mutex queueLock_;
  std::condition_variable wake_;       // to the thread: new sample, discard, clock, stop
  std::condition_variable room_;       // to WaitForRoom
  std::deque<SamplePtr> queue_;
  std::shared_ptr<ReferenceClock> clock_;
  std::shared_ptr<const PresentationTimeLine> timeLine_;
  RefTime streamStart_ = 0;
  bool held_ = false;
  bool terminate_ = false;
  bool running_ = false;   // the thread runs
  bool failed_ = false;    // the thread ended on a failed show
  bool showing_ = false;
  std::uint64_t wakeCount_ = 0;
  std::uint64_t discards_ = 0, discarded_ = 0;
  float rate_ = 1.0f;
  RefTime lead_ = 0;     // the display's lead at the last judgement
  SamplePtr prepared_;   // the last sample handed over ahead (scheduler thread only)
  RefTime frameInterval_ = 0;
  RefTime quarterFrame_ = 0;
  std::thread thread_;

  mutable std::mutex statsLock_;
  int frameRate_ = 0, meanOffset_ = 0, offsetDeviation_ = 0, presented_ = 0, dropped_ = 0, intervalDeviation_ = 0;
  RefTime lastPresented_ = 0;
  // Shown by the scheduler but left out by the display, come too late to the screen: a counter
  // of their own, since a display may ask after the scheduler or its statistics are gone.
  std::shared_ptr<std::atomic<int>> lateShows_ = std::make_shared<std::atomic<int>>(0);
  std::int64_t windowCount_ = 0;
  RefTime windowStart_ = 0, lastPresentSystemTime_ = 0;
  std::int64_t offsetSum_ = 0, intervalSum_ = 0;
  std::int64_t offsetSquareSum_ = 0, intervalSquareSum_ = 0;
};

}  // namespace qvl::media
