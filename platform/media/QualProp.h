#pragma once

#include <cstdint>

#include "platform/media/Result.h"

namespace qvl::media {

// A video renderer's frame figures over its last one-second window and since its start.
struct FrameStatistics {
  int framesDrawn = 0;      // shown since the start of streaming
  int framesDropped = 0;    // dropped as late since the start of streaming
  int avgFrameRate = 0;     // frames per second times 100
  int jitter = 0;           // standard deviation of the interval between shows, milliseconds
  int avgSyncOffset = 0;    // mean of (presentation time - clock time) at show, milliseconds
  int devSyncOffset = 0;    // its standard deviation, milliseconds
  RefTime lastPresentTime = 0;  // presentation time of the frame shown last
};

// The renderer's quality figures, as a Windows renderer's IQualProp gave them.
class QualProp {
 public:
  virtual ~QualProp() = default;
  virtual FrameStatistics Statistics() const = 0;
};

}  // namespace qvl::media
