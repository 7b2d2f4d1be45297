/*
 * Takes frames from the input pin to the display. Receive converts a frame where needed, shows the
 * first one of a pause itself, waits until a run or a step lets it on, and submits playback frames
 * to the scheduler, which hands them back through the callback methods. The streaming thread and
 * the state changes share the flags under waitLock_, and whoever blocks on woken_ tests them again
 * when notified. The end of the stream is reported by CompleteWhenShown while running, or by a
 * later OnRun when it came in a pause, with completed_ keeping it to one report.
 */
#include "platform/media/VideoRenderer.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "platform/media/EventCodes.h"
#include "platform/media/FilterGraph.h"
#include "platform/media/InputPin.h"
#include "platform/media/VideoFrame.h"

namespace qvl::media {

namespace {
constexpr RefTime kDefaultInterval = kUnitsPerSecond / 30;  // when the type gives no frame rate
}

VideoRenderer::VideoRenderer(std::shared_ptr<VideoDisplay> display, std::shared_ptr<TimeSource> systemTime)
    : Filter("VideoRenderer"), display_(std::move(display)), scheduler_(this, std::move(systemTime)) {
  input_ = &AddInputPin("EVR Input0");
  if (display_) {
    display_->SetDisplayChangedSink([this] { NotifyEvent(event::kDisplayChanged, 0, 0); });
    display_->SetDeviceErrorSink([this](HResult error) { NotifyEvent(event::kErrorAbort, error, 0); });
  }
}

VideoRenderer::~VideoRenderer() {
  // The display is shared and may outlive this renderer, while its sinks capture this, so both are
  // cleared before anything here is destroyed.
  if (display_) {
    display_->SetDisplayChangedSink(nullptr);
    display_->SetDeviceErrorSink(nullptr);
  }
  scheduler_.Stop();
}

void VideoRenderer::SetHardwareDecoding(HardwareDecoding hardware) {
  std::lock_guard guard(hardwareLock_);
  hardware_ = std::move(hardware);
}

HardwareDecoding VideoRenderer::GetHardwareDecoding() const {
  std::lock_guard guard(hardwareLock_);
  return hardware_;
}

bool VideoRenderer::IsDirectFormat(int f) {
  switch (f) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUV422P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUV444P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVA420P:
    case AV_PIX_FMT_NV12:
    case AV_PIX_FMT_NV21:
    case AV_PIX_FMT_GRAY8:
      return true;
    default:
      return false;
  }
}

HResult VideoRenderer::CheckMediaType(const Pin& pin, const MediaType& type) const {
  if (&pin != input_) return kInvalidMediaType;
  return type.major == MajorType::Video && type.sub == subtype::kRawVideo ? kOk : kInvalidMediaType;
}

void VideoRenderer::AdoptType(const MediaType& type) {
  // A type with 40 ms per frame gives the scheduler 40 ms and 10 ms; a time of zero or below falls
  // back to a thirtieth of a second.
  const RefTime interval = type.video.avgTimePerFrame > 0 ? type.video.avgTimePerFrame : kDefaultInterval;
  scheduler_.SetFrameInterval(interval, interval / 4);
  if (display_) display_->SetMediaType(type);
}

HResult VideoRenderer::CompleteConnect(Pin& pin, Pin& peer) {
  (void)peer;
  MediaType type;
  pin.ConnectionMediaType(type);
  AdoptType(type);
  return kOk;
}

void VideoRenderer::BreakConnect(Pin& pin) { (void)pin; }

void VideoRenderer::Wake() {
  {
    // The lock closes the gap between a waiter testing its predicate, which also reads State(),
    // and falling asleep; a notify without it could be lost there.
    std::lock_guard guard(waitLock_);
    ++generation_;
  }
  woken_.notify_all();
  scheduler_.Wake();
}

HResult VideoRenderer::OnPause(FilterState from) {
  // Only a pause from Stopped resets the flags and restarts the scheduler; a pause from Running
  // keeps them and merely holds the scheduler.
  if (from == FilterState::Stopped) {
    {
      std::lock_guard guard(waitLock_);
      prerolled_ = endOfStream_ = completed_ = false;
    }
    scheduler_.Stop();
    FilterGraph* graph = Graph();
    scheduler_.SetTimeLine(graph != nullptr ? graph->TimeLine() : nullptr);
    scheduler_.Start(SyncSource(), StartTime());
  }
  scheduler_.SetHeld(true);
  Wake();
  return kOk;
}

HResult VideoRenderer::OnRun(RefTime start) {
  scheduler_.SetStreamStart(start);
  scheduler_.SetHeld(false);
  Wake();
  bool complete = false;
  {
    std::lock_guard guard(waitLock_);
    // An end that came in a pause left completed_ false, so it is reported here. Testing and
    // setting completed_ under one lock keeps this and CompleteWhenShown from both sending
    // kComplete.
    complete = endOfStream_ && !completed_ && scheduler_.QueueLength() == 0;
    completed_ = completed_ || complete;
  }
  if (complete) NotifyEvent(event::kComplete, kOk, 0);
  return kOk;
}

HResult VideoRenderer::Step(int count) {
  if (count < 1) return kInvalidArg;
  if (State() == FilterState::Stopped) return kWrongState;
  {
    std::lock_guard guard(waitLock_);
    stepCount_ += count;
  }
  woken_.notify_all();
  return kOk;
}

void VideoRenderer::CancelStep() {
  bool stepping = false;
  {
    std::lock_guard guard(waitLock_);
    // Only a step in progress is reported, so OnStop can call this whether or not there is one.
    stepping = stepCount_ > 0;
    stepCount_ = 0;
  }
  if (stepping) NotifyEvent(event::kStepComplete, 1, 0);
}

int VideoRenderer::StepsLeft() const {
  std::lock_guard guard(waitLock_);
  return stepCount_;
}

HResult VideoRenderer::OnStop() {
  CancelStep();
  Wake();
  scheduler_.Stop();
  // Stopped: the last frame stays on show (black before the first).
  if (display_) display_->ShowSample(nullptr, 0);
  return kOk;
}

HResult VideoRenderer::GetState(std::chrono::milliseconds timeout, FilterState& state) {
  state = State();
  // An unconnected input gets no first frame, so waiting for one would only use up the timeout.
  if (state != FilterState::Paused || !input_->IsConnected()) return kOk;
  std::unique_lock guard(waitLock_);
  const bool ready = woken_.wait_for(guard, timeout, [&] { return prerolled_ || endOfStream_ || State() != FilterState::Paused; });
  return ready ? kOk : kStateIntermediate;
}

HResult VideoRenderer::ShowSample(const SamplePtr& sample, RefTime presentationTime) {
  return display_ ? display_->ShowSample(sample, presentationTime) : kOk;
}

HResult VideoRenderer::ShowTimedSample(const SamplePtr& sample, RefTime presentationTime, const StillDue& stillDue) {
  return display_ ? display_->ShowTimedSample(sample, presentationTime, stillDue) : kOk;
}

void VideoRenderer::PrepareSample(const SamplePtr& sample) {
  if (display_) display_->PrepareSample(sample);
}

RefTime VideoRenderer::PresentLead() { return display_ ? display_->PresentLead() : 0; }

SamplePtr VideoRenderer::Converted(const SamplePtr& sample) {
  const auto& frame = sample->Frame();
  if (!frame || IsDirectFormat(frame->PixelFormat())) return sample;
  std::shared_ptr<const VideoFrame> converted;
  {
    std::lock_guard guard(convertLock_);
    converted = converter_.Scale(*frame, Rect{}, frame->Width(), frame->Height(), AV_PIX_FMT_YUV420P);
  }
  if (!converted) return nullptr;
  // The new frame goes into a copy, so the received sample keeps its own frame for whoever else
  // holds it.
  auto copy = std::make_shared<MediaSample>(*sample);
  copy->SetFrame(std::move(converted));
  return copy;
}

HResult VideoRenderer::Receive(InputPin& pin, const SamplePtr& received) {
  (void)pin;
  const std::shared_ptr<ReferenceClock> clock = SyncSource();
  RefTime arrived = 0;
  const bool timed = clock && Succeeded(clock->GetTime(arrived));
  // A type change is adopted before its sample goes on, so the display and the frame interval
  // already match when the frame is shown or queued.
  if (const auto& changed = received->NewMediaType()) AdoptType(*changed);
  SamplePtr sample = Converted(received);
  if (!sample) return kOk;  // a frame that cannot be converted is skipped
  {
    std::unique_lock guard(waitLock_);
    if (flushing_) return kFalse;
    if (State() == FilterState::Stopped) return kWrongState;
    bool onShow = false;
    if (State() == FilterState::Paused && !prerolled_ && stepCount_ == 0) {
      // The first frame of a pause shows at once and completes the pause once it is on show,
      // so that a run right after the pause does not find the display still busy with it.
      guard.unlock();
      if (display_) display_->ShowSample(sample, 0);
      guard.lock();
      prerolled_ = onShow = true;
      woken_.notify_all();
    }
    // The predicate is tested before sleeping, so a flush, run or stop that came while the lock
    // was released above is seen at once. While running, this falls straight through.
    woken_.wait(guard, [&] { return flushing_ || State() != FilterState::Paused || stepCount_ > 0; });
    if (flushing_) return kFalse;
    if (State() == FilterState::Stopped) return kWrongState;
    if (!prerolled_) {
      prerolled_ = true;
      woken_.notify_all();
    }
    // With A just put on show and Step(2) pending, A returns without using up a count, B takes it
    // from 2 to 1 and is dropped, and C takes it to 0 and is shown.
    if (stepCount_ > 0) {
      // A step starts from the frame after the one on show; frames stepped over are dropped.
      if (onShow || --stepCount_ > 0) return kOk;
      guard.unlock();
      if (display_) display_->ShowSample(sample, 0);
      NotifyEvent(event::kStepComplete, 0, 0);
      return kOk;
    }
  }
  // How long a frame for playback took to get ready here, on the graph's clock.
  if (RefTime now = 0; timed && Succeeded(clock->GetTime(now)))
    NotifyEvent(event::kProcessingLatency, static_cast<std::intptr_t>(now - arrived), 0);
  const HResult hr = scheduler_.Submit(sample, false);
  if (Failed(hr)) {
    NotifyEvent(event::kErrorAbort, hr, 0);
    return hr;
  }
  // Blocks the streaming thread while the queue is full, which is what paces the decoder.
  // waitLock_ is not held here, so BeginFlush and Step can still take it.
  scheduler_.WaitForRoom(kQueueDepth, [this] { return State() == FilterState::Stopped || input_->IsFlushing(); });
  return kOk;
}

HResult VideoRenderer::EndOfStream(InputPin& pin) {
  (void)pin;
  {
    std::lock_guard guard(waitLock_);
    // An end without a single frame also completes a pause; GetState would otherwise have nothing
    // to wake it for.
    prerolled_ = true;
  }
  woken_.notify_all();
  CompleteWhenShown();
  return kOk;
}

void VideoRenderer::CompleteWhenShown() {
  // Complete once the queue has gone out; in pause the run completes it.
  scheduler_.WaitForIdle([this] { return State() != FilterState::Running || input_->IsFlushing(); });
  bool complete = false;
  {
    std::lock_guard guard(waitLock_);
    // A flush discards the data this end belonged to, so endOfStream_ must not be set for what
    // follows.
    if (flushing_) return;
    endOfStream_ = true;
    // The wait above also ends when the renderer leaves Running, so state and queue are tested
    // again before completion is claimed.
    complete = State() == FilterState::Running && scheduler_.IsIdle() && !completed_;
    completed_ = completed_ || complete;
  }
  woken_.notify_all();
  if (complete) NotifyEvent(event::kComplete, kOk, 0);
}

HResult VideoRenderer::BeginFlush(InputPin& pin) {
  (void)pin;
  {
    std::lock_guard guard(waitLock_);
    // Set before the queue is emptied, so that a Receive woken from its wait turns its frame away
    // with kFalse instead of submitting it after Discard.
    flushing_ = true;
    ++generation_;
  }
  woken_.notify_all();
  scheduler_.Discard();
  scheduler_.Wake();
  return kOk;
}

HResult VideoRenderer::EndFlush(InputPin& pin) {
  (void)pin;
  std::lock_guard guard(waitLock_);
  flushing_ = false;
  endOfStream_ = completed_ = false;
  // In a pause the next frame must go on show as the first one did, and GetState reports the pause
  // as intermediate until then.
  if (State() == FilterState::Paused) prerolled_ = false;
  return kOk;
}

}  // namespace qvl::media
