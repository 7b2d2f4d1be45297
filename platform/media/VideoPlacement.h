#pragma once

#include "platform/media/MediaType.h"
#include "platform/media/VideoDisplay.h"

namespace qvl::media {

// Where the video goes in its window: the destination rectangle (window pixels, kept inside
// the window), the largest rectangle of the video's proportions centred in the destination's
// size, and the zoom rectangle in the frame's own pixels.
struct VideoPlacement {
  Rect destination;
  Rect fitted;
  Rect source;

  // Each edge into the window's client area, then at least one pixel wide and high.
  void ClampTarget(int clientWidth, int clientHeight);
  // The fitted rectangle for a video of w x h; its corner is relative to the destination's
  // size, not its position. True when it changed.
  bool FitTarget(int w, int h);
  void SetZoom(const NormalizedRect& zoom, int w, int h);
};

}  // namespace qvl::media
