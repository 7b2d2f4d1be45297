#pragma once

#include "platform/media/MediaSample.h"
#include "platform/media/Result.h"

namespace qvl::media {

// What the presentation scheduler shows samples through.
class SchedulerCallback {
 public:
  virtual ~SchedulerCallback() = default;
  virtual HResult ShowSample(const SamplePtr& sample, RefTime presentationTime) = 0;
};

}  // namespace qvl::media
