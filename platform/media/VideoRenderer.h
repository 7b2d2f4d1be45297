#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/media/Filter.h"
#include "platform/media/FrameScaler.h"
#include "platform/media/HardwareDecoding.h"
#include "platform/media/QualProp.h"
#include "platform/media/Scheduler.h"
#include "platform/media/VideoDisplay.h"

namespace qvl::media {

// The video renderer: takes the decoders' frames, holds each until its time on the graph's
// clock through the presentation scheduler and shows it on its display. In pause only the
// first frame shows. Frames in a pixel format the display does not draw are converted to
// yuv420p first. Its statistics are the scheduler's. The scheduler's rate stays 1 unless set:
// a segment's rate is already in the times the splitter gives.
class VideoRenderer : public Filter, public QualProp, private SchedulerCallback {
 public:
  // systemTime: the time the statistics read (the monotonic clock when null); tests inject one.
  explicit VideoRenderer(std::shared_ptr<VideoDisplay> display, std::shared_ptr<TimeSource> systemTime = nullptr);
  ~VideoRenderer() override;

  InputPin& Input() { return *input_; }
  const std::shared_ptr<VideoDisplay>& Display() const { return display_; }
  bool IsRenderer() const override { return true; }
  HResult GetState(std::chrono::milliseconds timeout, FilterState& state) override;
  FrameStatistics Statistics() const override { return scheduler_.Statistics(); }
  Scheduler& GetScheduler() { return scheduler_; }

  // The pixel formats (AVPixelFormat) the displays draw themselves.
  static bool IsDirectFormat(int pixelFormat);
  // Frames waiting in the scheduler before Receive holds the decoder back.
  static constexpr std::size_t kQueueDepth = 5;

  // What the decoders connected to this renderer may do; set before the graph is connected.
  void SetHardwareDecoding(HardwareDecoding hardware);
  HardwareDecoding GetHardwareDecoding() const;

  // Frame stepping, as the presenter's step message: of the next count frames the last is shown
  // at once and the others are dropped, then EC_STEP_COMPLETE (0) is sent; in pause the
  // renderer goes on holding the frames after it. kWrongState when stopped, kInvalidArg for a
  // count below 1; a second step adds to the first. CancelStep (and a stop) ends a step in
  // progress with EC_STEP_COMPLETE (1).
  HResult Step(int count);
  void CancelStep();
  int StepsLeft() const;

  HResult CheckMediaType(const Pin& pin, const MediaType& type) const override;
  HResult CompleteConnect(Pin& pin, Pin& peer) override;
  void BreakConnect(Pin& pin) override;
  HResult Receive(InputPin& pin, const SamplePtr& sample) override;
  HResult EndOfStream(InputPin& pin) override;
  HResult BeginFlush(InputPin& pin) override;
  HResult EndFlush(InputPin& pin) override;

 protected:
  HResult OnStop() override;
  HResult OnPause(FilterState from) override;
  HResult OnRun(RefTime start) override;

 private:
  HResult ShowSample(const SamplePtr& sample, RefTime presentationTime) override;
  HResult ShowTimedSample(const SamplePtr& sample, RefTime presentationTime, const StillDue& stillDue) override;
  void PrepareSample(const SamplePtr& sample) override;
  RefTime PresentLead() override;
  void AdoptType(const MediaType& type);
  SamplePtr Converted(const SamplePtr& sample);
  void Wake();
  void CompleteWhenShown();

  std::shared_ptr<VideoDisplay> display_;
  Scheduler scheduler_;
  InputPin* input_ = nullptr;

  mutable std::mutex waitLock_;
  std::condition_variable woken_;
  std::uint64_t generation_ = 0;
  bool flushing_ = false;
  bool prerolled_ = false;
  bool endOfStream_ = false;
  bool completed_ = false;
  int stepCount_ = 0;

  std::mutex convertLock_;
  FrameScaler converter_;
  mutable std::mutex hardwareLock_;
  HardwareDecoding hardware_;
};

}  // namespace qvl::media
