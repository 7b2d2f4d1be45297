#pragma once

#include <functional>

#include "platform/media/MediaSample.h"
#include "platform/media/Result.h"

namespace qvl::media {

// Asked right before a sample shown for playback goes on the screen, after whatever it waited
// for on its way there (its thread, the window server): false once its time has passed by more
// than a sample may be shown late. Such a sample is left out, and counted as dropped. Asked at
// most once; it may outlive the scheduler.
using StillDue = std::function<bool()>;

// What the presentation scheduler shows samples through.
class SchedulerCallback {
 public:
  virtual ~SchedulerCallback() = default;
  virtual HResult ShowSample(const SamplePtr& sample, RefTime presentationTime) = 0;
  // A show for playback: a callback that puts the sample on the screen later than the call asks
  // stillDue first. One that shows it within the call needs nothing more than ShowSample.
  virtual HResult ShowTimedSample(const SamplePtr& sample, RefTime presentationTime, const StillDue& stillDue) {
    (void)stillDue;
    return ShowSample(sample, presentationTime);
  }
  // The sample due next, handed over ahead of its time so that the work of drawing it is done
  // before ShowSample only puts it on the screen. Must not wait.
  virtual void PrepareSample(const SamplePtr& sample) { (void)sample; }
  // How long a sample takes from ShowSample until it is on the screen: the scheduler shows each
  // one that much ahead of its time.
  virtual RefTime PresentLead() { return 0; }
};

}  // namespace qvl::media
