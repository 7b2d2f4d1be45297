/*
 * Consumes frames at their presentation times without drawing them. Receive waits out a pause,
 * then WaitToPresent maps the stamp through the time line and WaitUntil sleeps until the clock
 * reaches it; after that the size and time are recorded and the callback runs. State changes and
 * BeginFlush raise generation_ under lock_ and notify woken_, which breaks off a wait in progress.
 * Receive then goes round again with the same frame, or gives up on a flush or stop.
 */
#include "platform/media/VideoSink.h"

#include "platform/media/EventCodes.h"
#include "platform/media/FilterGraph.h"
#include "platform/media/Scheduler.h"
#include "platform/media/VideoFrame.h"

namespace qvl::media {

VideoSink::VideoSink(bool clocked) : Filter("VideoSink"), clocked_(clocked) { AddInputPin("Input"); }

HResult VideoSink::CheckMediaType(const Pin& pin, const MediaType& type) const {
  (void)pin;
  return type.major == MajorType::Video && type.sub == subtype::kRawVideo ? kOk : kInvalidMediaType;
}

void VideoSink::Wake() {
  {
    std::lock_guard guard(lock_);
    ++generation_;
  }
  woken_.notify_all();
}

HResult VideoSink::OnPause(FilterState from) {
  if (from == FilterState::Stopped) {
    std::lock_guard guard(lock_);
    prerolled_ = endOfStream_ = completed_ = false;
  }
  Wake();
  return kOk;
}

HResult VideoSink::OnRun(RefTime start) {
  (void)start;
  bool complete = false;
  {
    std::lock_guard guard(lock_);
    // Reports an end that came while not running; completed_ keeps EndOfStream and this from both
    // reporting it.
    complete = endOfStream_ && !completed_;
    completed_ = completed_ || complete;
  }
  Wake();
  if (complete) NotifyEvent(event::kComplete, kOk, 0);
  return kOk;
}

HResult VideoSink::OnStop() {
  Wake();
  return kOk;
}

HResult VideoSink::GetState(std::chrono::milliseconds timeout, FilterState& state) {
  state = State();
  InputPin* input = FirstInputPin();
  if (state != FilterState::Paused || input == nullptr || !input->IsConnected()) return kOk;
  std::unique_lock guard(lock_);
  const bool ready =
      woken_.wait_for(guard, timeout, [&] { return prerolled_ || endOfStream_ || State() != FilterState::Paused; });
  return ready ? kOk : kStateIntermediate;
}

bool VideoSink::WaitUntil(RefTime stream) {
  auto clock = SyncSource();
  if (!clocked_ || !clock) return true;
  std::unique_lock guard(lock_);
  // A pause followed quickly by a run leaves State() at Running again, but generation_ has moved,
  // so a wait based on the old start time still ends.
  const std::uint64_t generation = generation_;
  const RefTime base = StartTime();
  if (clock->Now() >= base + stream) return !flushing_;
  // Shared with the callback, so a call that overlaps the end of this wait still writes to live
  // memory.
  auto fired = std::make_shared<bool>(false);
  ReferenceClock::Cookie cookie = 0;
  // The callback takes lock_, which is held here, so the clock must not call it from inside
  // AdviseTime. If the advise fails, the frame counts as due at once.
  if (Failed(clock->AdviseTime(base, stream, [this, fired] {
        {
          std::lock_guard inner(lock_);
          *fired = true;
        }
        woken_.notify_all();
      }, cookie))) {
    return !flushing_;
  }
  woken_.wait(guard, [&] { return *fired || generation_ != generation || flushing_; });
  const bool reached = *fired && !flushing_;
  // Released before Unadvise, since a callback in progress may be waiting for lock_.
  guard.unlock();
  clock->Unadvise(cookie);
  return reached;
}

bool VideoSink::WaitToPresent(RefTime stamp, RefTime& presented) {
  FilterGraph* graph = Graph();
  const std::shared_ptr<PresentationTimeLine> timeLine = graph != nullptr ? graph->TimeLine() : nullptr;
  for (;;) {
    presented = timeLine ? timeLine->Presented(stamp) : stamp;
    if (!WaitUntil(presented)) return false;
    // The time line may have moved on while it waited.
    if (!timeLine || !clocked_ || !SyncSource()) return true;
    // If a stamp mapped to 100 ms when the wait began and maps to 140 ms now, the loop waits again
    // for 140 ms.
    if (timeLine->Presented(stamp) != presented) continue;
    if (!timeLine->PictureWaits(presented)) return true;
    std::unique_lock guard(lock_);
    const std::uint64_t generation = generation_;
    // Sleeps a bounded time and then maps the stamp afresh, as nothing here is notified when the
    // sound moves on.
    woken_.wait_for(guard, std::chrono::milliseconds(Scheduler::kSoundWaitMs),
                    [&] { return flushing_ || generation_ != generation; });
    if (flushing_ || generation_ != generation) return false;
  }
}

HResult VideoSink::Receive(InputPin& pin, const SamplePtr& sample) {
  (void)pin;
  RefTime start = 0, stop = 0;
  const bool timed = sample->GetTime(start, stop) == kOk;
  // WaitToPresent overwrites start with the presentation time, so a retry after a pause needs the
  // original stamp to map again.
  const RefTime stamp = start;  // start: when it is presented
  for (;;) {
    {
      std::unique_lock guard(lock_);
      // Arrival alone completes the pause, so this comes before the wait below; GetState would
      // otherwise stay intermediate until the run.
      if (!prerolled_) {
        prerolled_ = true;
        woken_.notify_all();
      }
      woken_.wait(guard, [&] { return flushing_ || State() != FilterState::Paused; });
      if (flushing_) return kFalse;
    }
    if (State() == FilterState::Stopped) return kWrongState;
    if (!timed || WaitToPresent(stamp, start)) break;
    std::lock_guard guard(lock_);
    if (flushing_) return kFalse;
    if (State() == FilterState::Stopped) return kWrongState;
  }
  std::function<void(RefTime)> onFrame;
  {
    std::lock_guard guard(lock_);
    if (const auto& frame = sample->Frame()) {
      width_ = frame->Width();
      height_ = frame->Height();
    }
    if (timed) last_ = start;
    // Copied out so the callback runs without lock_, and can itself call NativeSize, LastPresented
    // or SetOnFrame, which take it.
    onFrame = onFrame_;
  }
  ++drawn_;
  if (onFrame) onFrame(timed ? start : 0);
  return kOk;
}

HResult VideoSink::EndOfStream(InputPin& pin) {
  (void)pin;
  bool complete = false;
  {
    std::lock_guard guard(lock_);
    prerolled_ = endOfStream_ = true;
    complete = State() == FilterState::Running && !completed_;
    completed_ = completed_ || complete;
  }
  woken_.notify_all();
  if (complete) NotifyEvent(event::kComplete, kOk, 0);
  return kOk;
}

HResult VideoSink::BeginFlush(InputPin& pin) {
  (void)pin;
  {
    std::lock_guard guard(lock_);
    flushing_ = true;
    ++generation_;
  }
  woken_.notify_all();
  return kOk;
}

HResult VideoSink::EndFlush(InputPin& pin) {
  (void)pin;
  std::lock_guard guard(lock_);
  flushing_ = false;
  endOfStream_ = completed_ = false;
  // The next frame has to complete the pause anew; while running, the flag is left as it is.
  if (State() == FilterState::Paused) prerolled_ = false;
  return kOk;
}

bool VideoSink::NativeSize(int& width, int& height) const {
  std::lock_guard guard(lock_);
  if (width_ <= 0 || height_ <= 0) return false;
  width = width_;
  height = height_;
  return true;
}

bool VideoSink::LastPresented(RefTime& time) const {
  std::lock_guard guard(lock_);
  if (!last_) return false;
  time = *last_;
  return true;
}

void VideoSink::SetOnFrame(std::function<void(RefTime)> onFrame) {
  std::lock_guard guard(lock_);
  onFrame_ = std::move(onFrame);
}

}  // namespace qvl::media
