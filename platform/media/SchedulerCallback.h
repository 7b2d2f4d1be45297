#pragma once

#include "platform/media/MediaSample.h"
#include "platform/media/Result.h"

namespace qvl::media {

// What the presentation scheduler shows samples through.
class SchedulerCallback {
 public:
  virtual ~SchedulerCallback() = default;
  virtual HResult ShowSample(const SamplePtr& sample, RefTime presentationTime) = 0;
  // The sample due next, handed over ahead of its time so that the work of drawing it is done
  // before ShowSample only puts it on the screen. Must not wait.
  virtual void PrepareSample(const SamplePtr& sample) { (void)sample; }
  // How long a sample takes from ShowSample until it is on the screen: the scheduler shows each
  // one that much ahead of its time.
  virtual RefTime PresentLead() { return 0; }
};

}  // namespace qvl::media
