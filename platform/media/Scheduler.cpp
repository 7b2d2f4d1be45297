/*
 * Plays queued samples on a thread of its own, each at its time on a reference clock. Submit and
 * the setters change state under queueLock_ and raise wakeCount_ where the thread must look again.
 * Loop then calls Drain, which takes the front sample, has Judge decide, and shows it, drops it or
 * puts it back. Loop sleeps until that wait ends, the clock's advise fires or wakeCount_ moves.
 * Callbacks run with queueLock_ released, and the statistics have a lock of their own, never held
 * together with it. Start must come before Submit, and Stop joins the thread.
 */
#include "platform/media/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "platform/media/SteadyTimeSource.h"

namespace qvl::media {

namespace {
constexpr auto kDiscardWait = std::chrono::milliseconds(5000);
}

// The lateness test comes before the lead is taken off, so a lead cannot cause a drop. With a
// quarter of 100000, d 500000 and lead 200000, 300000 is left, which is 30 ms, or a wait of 15 ms
// at rate 2. A rate of 0 counts as speed 1 to avoid dividing by zero. The wait can round down to 0
// ms, which Drain handles.
Scheduler::Judgement Scheduler::Judge(RefTime d, RefTime quarterFrame, float rate, RefTime lead) {
  if (rate < 0) d = -d;
  if (d < -3 * quarterFrame) return {Judgement::Action::Drop, 0};
  d -= lead;
  if (d > quarterFrame) {
    const long ms = static_cast<long>(d / kUnitsPerMs);
    const float speed = std::fabs(rate) > 0 ? std::fabs(rate) : 1.0f;
    return {Judgement::Action::Wait, static_cast<long>(static_cast<float>(ms) / speed)};
  }
  return {Judgement::Action::Show, 0};
}

StillDue Scheduler::StillDueAt(std::shared_ptr<ReferenceClock> clock, RefTime base, RefTime t, RefTime quarterFrame,
                               float rate, std::shared_ptr<std::atomic<int>> lateShows) {
  // The closure holds the clock and the counter by shared pointer and never the scheduler, so it
  // may be asked after the scheduler is gone. Copies of it share asked, so one sample adds at most
  // one late show.
  return [clock = std::move(clock), base, t, quarterFrame, rate, lateShows = std::move(lateShows),
          asked = std::make_shared<std::atomic<bool>>(false)] {
    if (Judge(t - (clock->Now() - base), quarterFrame, rate).action != Judgement::Action::Drop) return true;
    if (!asked->exchange(true)) ++*lateShows;
    return false;
  };
}

// The callback is kept as a plain pointer and not owned, so it must outlive the thread.
Scheduler::Scheduler(SchedulerCallback* callback, std::shared_ptr<TimeSource> systemTime)
    : callback_(callback), systemTime_(systemTime ? std::move(systemTime) : std::make_shared<SteadyTimeSource>()) {}

Scheduler::~Scheduler() { Stop(); }

void Scheduler::ClearStatistics() {
  std::lock_guard guard(statsLock_);
  frameRate_ = meanOffset_ = offsetDeviation_ = presented_ = dropped_ = intervalDeviation_ = 0;
  lastPresented_ = 0;
  lateShows_ = std::make_shared<std::atomic<int>>(0);  // a display asking late counts into the old one
  windowCount_ = 0;
  windowStart_ = lastPresentSystemTime_ = 0;
  offsetSum_ = offsetSquareSum_ = intervalSum_ = intervalSquareSum_ = 0;
}

HResult Scheduler::Start(std::shared_ptr<ReferenceClock> clock, RefTime streamStart) {
  std::unique_lock guard(queueLock_);
  // A thread that ended on a failed show is still joinable, so Stop has to come before a new
  // Start.
  if (thread_.joinable()) return kUnexpected;
  guard.unlock();
  ClearStatistics();
  guard.lock();
  clock_ = std::move(clock);
  streamStart_ = streamStart;
  terminate_ = failed_ = false;
  held_ = false;
  lead_ = 0;
  prepared_.reset();
  running_ = true;
  // Loop begins by taking queueLock_, held here, so it sees all of the state set above.
  thread_ = std::thread([this] { Loop(); });
  return kOk;
}

HResult Scheduler::Stop() {
  std::unique_lock guard(queueLock_);
  if (!thread_.joinable()) return kOk;
  terminate_ = true;
  ++wakeCount_;
  wake_.notify_all();
  // Loop needs the lock to leave, so joining with it held would deadlock. Stop must not be called
  // from a callback on the scheduler thread, which cannot join itself.
  guard.unlock();
  thread_.join();
  guard.lock();
  queue_.clear();
  prepared_.reset();
  running_ = false;
  room_.notify_all();
  return kOk;
}

HResult Scheduler::Submit(const SamplePtr& sample, bool showNow) {
  std::unique_lock guard(queueLock_);
  if (callback_ == nullptr || !thread_.joinable()) return kNotInitialized;
  if (!running_) return kFail;
  if (!clock_ || showNow) {
    // Shown on the caller's thread with the lock released, so it can overlap a show on the
    // scheduler thread.
    guard.unlock();
    return callback_->ShowSample(sample, 0);
  }
  queue_.push_back(sample);
  ++wakeCount_;
  wake_.notify_all();
  return kOk;
}

HResult Scheduler::Discard() {
  std::unique_lock guard(queueLock_);
  if (!thread_.joinable()) return kOk;
  // Each call waits for its own number. If the thread serves requests 3 and 4 in one pass,
  // discarded_ becomes 4 and both callers go on. A show in progress finishes first.
  const std::uint64_t ticket = ++discards_;
  ++wakeCount_;
  wake_.notify_all();
  room_.wait_for(guard, kDiscardWait, [&] { return discarded_ >= ticket || !running_; });
  return kOk;
}

void Scheduler::SetFrameInterval(RefTime interval, RefTime quarter) {
  std::lock_guard guard(queueLock_);
  // Only the quarter enters the judgement; the interval is just kept for FrameInterval.
  frameInterval_ = interval;
  quarterFrame_ = quarter;
}

RefTime Scheduler::FrameInterval() const {
  std::lock_guard guard(queueLock_);
  return frameInterval_;
}

void Scheduler::SetRate(float rate) {
  std::lock_guard guard(queueLock_);
  rate_ = rate;
}

void Scheduler::SetStreamStart(RefTime streamStart) {
  std::lock_guard guard(queueLock_);
  streamStart_ = streamStart;
  // The wait in progress was worked out from the old start, so the thread has to judge again.
  ++wakeCount_;
  wake_.notify_all();
}

void Scheduler::SetTimeLine(std::shared_ptr<const PresentationTimeLine> timeLine) {
  std::lock_guard guard(queueLock_);
  timeLine_ = std::move(timeLine);
  ++wakeCount_;
  wake_.notify_all();
}

void Scheduler::SetHeld(bool held) {
  std::lock_guard guard(queueLock_);
  held_ = held;
  ++wakeCount_;
  wake_.notify_all();
}

std::size_t Scheduler::QueueLength() const {
  std::lock_guard guard(queueLock_);
  return queue_.size();
}

bool Scheduler::IsIdle() const {
  std::lock_guard guard(queueLock_);
  return queue_.empty() && !showing_;
}

void Scheduler::WaitForRoom(std::size_t limit, const std::function<bool()>& abort) {
  std::unique_lock guard(queueLock_);
  // abort runs with queueLock_ held, so it must not call back into methods that take this lock.
  room_.wait(guard, [&] { return queue_.size() < limit || !running_ || abort(); });
}

void Scheduler::WaitForIdle(const std::function<bool()>& abort) {
  std::unique_lock guard(queueLock_);
  room_.wait(guard, [&] { return (queue_.empty() && !showing_) || !running_ || abort(); });
}

void Scheduler::Wake() {
  std::lock_guard guard(queueLock_);
  ++wakeCount_;
  wake_.notify_all();
  room_.notify_all();
}

void Scheduler::Loop() {
  long wait = -1;  // ms; -1: until something happens
  std::unique_lock guard(queueLock_);
  for (;;) {
    if (terminate_) break;
    if (discards_ != discarded_) {
      queue_.clear();
      prepared_.reset();
      discarded_ = discards_;
      wait = -1;
      room_.notify_all();
    }
    // Noted before the lock is released for Drain. Whatever happens meanwhile raises wakeCount_,
    // and the check below then starts another pass instead of sleeping through it.
    std::uint64_t seen = wakeCount_;
    bool failed = false;
    RefTime dueStream = 0;
    bool advise = false;
    if (!held_) {
      bool forSound = false;
      guard.unlock();
      wait = Drain(failed, forSound);
      guard.lock();
      if (failed) break;
      // A sample due and waiting for its sound is judged again after a while, not at its time.
      if (wait > 0 && !forSound && !queue_.empty() && queue_.front()->HasTime()) {
        RefTime start = 0, stop = 0;
        queue_.front()->GetTime(start, stop);
        dueStream = Presented(timeLine_, start) - lead_;
        advise = rate_ > 0;
      }
    } else {
      wait = -1;
    }
    if (terminate_) break;
    if (wakeCount_ != seen) continue;
    // A clock moved by hand (tests) wakes the thread through an advise as well as by the wait.
    ReferenceClock::Cookie cookie = 0;
    // A copy, so that Unadvise goes to the same clock that took the advise.
    auto clock = clock_;
    if (advise && clock) {
      const RefTime base = streamStart_;
      // The advise callback calls Wake, which takes queueLock_, so the lock is not held across the
      // clock's calls.
      guard.unlock();
      if (Failed(clock->AdviseTime(base, dueStream, [this] { Wake(); }, cookie))) cookie = 0;
      guard.lock();
    }
    if (wait < 0) {
      wake_.wait(guard, [&] { return wakeCount_ != seen; });
    } else {
      wake_.wait_for(guard, std::chrono::milliseconds(wait), [&] { return wakeCount_ != seen; });
    }
    // The wait may have ended before the advise fired, so it is removed here; for one already
    // fired, Unadvise just returns kFalse.
    if (cookie != 0) {
      guard.unlock();
      clock->Unadvise(cookie);
      guard.lock();
    }
  }
  // From here Submit gives kFail, and those waiting for room or idleness are let go.
  if (failed_) running_ = false;
  room_.notify_all();
}

long Scheduler::Drain(bool& failed, bool& forSound) {
  long wait = -1;
  for (;;) {
    SamplePtr sample;
    std::shared_ptr<ReferenceClock> clock;
    std::shared_ptr<const PresentationTimeLine> timeLine;
    RefTime base = 0, quarter = 0;
    float rate = 1.0f;
    {
      std::lock_guard guard(queueLock_);
      // Checked again for each sample, so a stop, hold or discard takes effect between two
      // samples.
      if (queue_.empty() || held_ || terminate_ || discards_ != discarded_) break;
      sample = queue_.front();
      queue_.pop_front();
      room_.notify_all();
      clock = clock_;
      timeLine = timeLine_;
      base = streamStart_;
      quarter = quarterFrame_;
      rate = rate_;
      // Set under the same lock as the pop, so IsIdle never sees an empty queue while a sample is
      // still in hand.
      showing_ = true;
    }
    auto done = [&] {
      std::lock_guard guard(queueLock_);
      showing_ = false;
      room_.notify_all();
    };
    RefTime t = 0, stop = 0;
    const bool timed = sample->GetTime(t, stop) == kOk;
    if (timed) t = Presented(timeLine, t);
    if (!clock) {
      const HResult hr = callback_->ShowSample(sample, 0);
      done();
      if (Failed(hr)) {
        std::lock_guard guard(queueLock_);
        failed_ = failed = true;
        break;
      }
      wait = 0;
      continue;
    }
    const RefTime lead = rate > 0 && timed ? std::clamp<RefTime>(callback_->PresentLead(), 0, kMaxLead) : 0;
    const RefTime now = clock->Now() - base;
    const RefTime system = systemTime_->Now();
    // A sample without a time gets 0 and is shown at once.
    const RefTime d = timed ? t - now : 0;
    // Past the sound handed on (the data late), the picture waits for it, also once its time
    // has passed: the sound is presented later, and the picture with it.
    Judgement j = Judge(d, quarter, rate, lead);
    forSound = j.action != Judgement::Action::Wait && timed && timeLine && timeLine->PictureWaits(t);
    if (forSound) j = {Judgement::Action::Wait, kSoundWaitMs};
    if (j.action == Judgement::Action::Drop) {
      {
        std::lock_guard guard(statsLock_);
        ++dropped_;
      }
      done();
      continue;
    }
    if (j.action == Judgement::Action::Wait) {
      {
        std::lock_guard guard(queueLock_);
        // Back to the front keeps the order. Only this thread takes samples out, so a discard
        // asked for meanwhile still clears it in Loop.
        queue_.push_front(sample);
        showing_ = false;
        lead_ = lead;
      }
      // Due next: the display draws it now, and only puts it on the screen at its time.
      if (prepared_ != sample) {
        prepared_ = sample;
        callback_->PrepareSample(sample);
      }
      wait = j.waitMs;
      if (wait > 0) break;
      continue;  // less than a millisecond early: judged again at once
    }
    // Where the frame is expected to reach the screen against its time.
    Record((rate < 0 ? -d : d) - lead, system);
    std::shared_ptr<std::atomic<int>> lateShows;
    {
      std::lock_guard guard(statsLock_);
      lastPresented_ = t;
      // Taken under the lock because ClearStatistics replaces the counter.
      lateShows = lateShows_;
    }
    if (prepared_ == sample) prepared_.reset();
    // The display may only get the frame to the screen later (its thread or its server busy):
    // it asks then whether the frame is still within its time.
    const HResult hr = timed ? callback_->ShowTimedSample(sample, t, StillDueAt(clock, base, t, quarter, rate, lateShows))
                             : callback_->ShowSample(sample, t);
    done();
    if (Failed(hr)) {
      std::lock_guard guard(queueLock_);
      failed_ = failed = true;
      break;
    }
    wait = 0;
    std::this_thread::yield();
  }
  // A wait of 0 means nothing is left to time, so Loop sleeps until it is woken.
  return wait > 0 ? wait : -1;
}

void Scheduler::Record(RefTime d, RefTime s) {
  std::lock_guard guard(statsLock_);
  // A window closes with the first frame a second or more after its start, and that frame counts
  // in the next window.
  if (s - windowStart_ > kUnitsPerSecond - 1) {
    const std::int64_t n = windowCount_;
    if (n < 1) {
      frameRate_ = meanOffset_ = offsetDeviation_ = intervalDeviation_ = 0;
    } else {
      const std::int64_t avg = (s - windowStart_) / n;
      // Hundredths of a frame per second: 25 frames in 10000000 units give avg 400000 and a rate
      // of 2500.
      frameRate_ = static_cast<int>(avg < 1 ? avg : 1000000000LL / avg);
      const std::int64_t meanD = offsetSum_ / n;
      meanOffset_ = static_cast<int>(meanD / kUnitsPerMs);
      // Mean square less squared mean. Offsets 20000 and 60000 give 2000000000 - 1600000000 =
      // 400000000, whose root 20000 is 2 ms.
      const double varD = static_cast<double>(offsetSquareSum_ / n) - static_cast<double>(meanD) * static_cast<double>(meanD);
      offsetDeviation_ = static_cast<int>(static_cast<std::int64_t>(std::sqrt(varD > 0 ? varD : 0)) / kUnitsPerMs);
      const std::int64_t meanI = intervalSum_ / n;
      const double varI = static_cast<double>(intervalSquareSum_ / n) - static_cast<double>(meanI) * static_cast<double>(meanI);
      intervalDeviation_ = static_cast<int>(static_cast<std::int64_t>(std::sqrt(varI > 0 ? varI : 0)) / kUnitsPerMs);
    }
    windowStart_ = s;
    offsetSum_ = offsetSquareSum_ = intervalSum_ = intervalSquareSum_ = 0;
    windowCount_ = 0;
  }
  offsetSum_ += d;
  offsetSquareSum_ += d * d;
  // The first frame after a clear has no predecessor and adds an interval of 0.
  const RefTime i = lastPresentSystemTime_ == 0 ? 0 : s - lastPresentSystemTime_;
  intervalSum_ += i;
  intervalSquareSum_ += i * i;
  ++windowCount_;
  ++presented_;
  lastPresentSystemTime_ = s;
}

FrameStatistics Scheduler::Statistics() const {
  std::lock_guard guard(statsLock_);
  FrameStatistics s;
  const int late = lateShows_->load();
  // Late shows were counted as presented, so they move over here: 100 presented, 3 dropped and 2
  // late give 98 and 5.
  s.framesDrawn = presented_ - late;
  s.framesDropped = dropped_ + late;
  s.avgFrameRate = frameRate_;
  s.jitter = intervalDeviation_;
  s.avgSyncOffset = meanOffset_;
  s.devSyncOffset = offsetDeviation_;
  s.lastPresentTime = lastPresented_;
  return s;
}

}  // namespace qvl::media
