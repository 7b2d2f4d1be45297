#pragma once

namespace qvl::video {

// How a decoded frame's planes hold its picture, for the formats the mixers draw.
struct PlaneLayout {
  // 0 three planes, 1 luma + interleaved UV, 2 luma + interleaved VU, 3 luma only, 4 three
  // planes and alpha; -1 a format not drawn here.
  int kind = -1;
  bool fullRange = false;  // the J formats
  int chromaShiftX = 0, chromaShiftY = 0;

  // format: an AVPixelFormat.
  static PlaneLayout Of(int format);
};

}  // namespace qvl::video
