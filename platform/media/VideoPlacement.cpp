/*
 * Works out whole-pixel rectangles for drawing a video: clamped to the window, fitted to the
 * video's proportions, or cut to a zoom.
 */
#include "platform/media/VideoPlacement.h"

#include <algorithm>

namespace qvl::media {

void VideoPlacement::ClampTarget(int clientWidth, int clientHeight) {
  Rect& d = destination;
  // Neither client size may be negative, as std::clamp needs its low bound not above its high one.
  d.left = std::clamp(d.left, 0, clientWidth);
  d.right = std::clamp(d.right, 0, clientWidth);
  d.top = std::clamp(d.top, 0, clientHeight);
  d.bottom = std::clamp(d.bottom, 0, clientHeight);
  if (d.top >= d.bottom) d.bottom = d.top + 1;
  if (d.left >= d.right) d.right = d.left + 1;
}

bool VideoPlacement::FitTarget(int w, int h) {
  const int dw = destination.right - destination.left;
  const int dh = destination.bottom - destination.top;
  // A 1920 x 1080 video in 800 x 800 gives fitWidth 1422 and fitHeight 450, so the minimums leave
  // 800 x 450 at top 175.
  const int fitWidth = h < 1 ? dw : static_cast<int>(static_cast<double>(w) / h * dh);
  const int fitHeight = w < 1 ? dh : static_cast<int>(static_cast<double>(h) / w * dw);
  const int width = std::min(dw, fitWidth);
  const int height = std::min(dh, fitHeight);
  const Rect next{dw / 2 - width / 2, dh / 2 - height / 2, dw / 2 - width / 2 + width, dh / 2 - height / 2 + height};
  if (next == fitted) return false;
  fitted = next;
  return true;
}

void VideoPlacement::SetZoom(const NormalizedRect& n, int w, int h) {
  source = Rect{static_cast<int>(n.left * w), static_cast<int>(n.top * h), static_cast<int>(n.right * w),
                static_cast<int>(n.bottom * h)};
}

}  // namespace qvl::media
