#pragma once

#include "platform/media/VideoDisplay.h"

namespace qvl::media {

// The size a snapshot is saved at: the requested one, except the image's own when either
// requested side is 0, or when keepNative is set and a requested side is smaller than the
// image's (so with keepNative a snapshot is never smaller than the video).
inline VideoSize SnapshotTargetSize(VideoSize image, int width, int height, bool keepNative) {
  if (width == 0 || height == 0 || (keepNative && (width < image.cx || height < image.cy))) return image;
  return VideoSize{width, height};
}

}  // namespace qvl::media
