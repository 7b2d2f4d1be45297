#pragma once

#include <cstdint>

#include "platform/media/VideoDisplay.h"

struct AVFrame;

namespace qvl::video {

// How a decoded frame's (Y, U, V) becomes the output's RGB, as the video mixer does it: the
// matrix (BT.601, BT.709 or BT.2020 as the frame says; by its height when it does not) and the
// input range, with the procamp (brightness, contrast, hue, saturation) folded in; the result
// clamped to 0..1, then put into the output's nominal range. The GL's mixer and the CPU's use
// the same numbers, so a picture is adjusted alike on both.
struct PictureColour {
  // (Y, U, V, 1), each sample in 0..1, to R, G, B in 0..1 before the clamp.
  float rows[3][4] = {};
  // The output's black and white, 0..1.
  float black = 0.0f, white = 1.0f;

  static PictureColour Of(const AVFrame& frame, std::uint32_t nominalRange, const media::ProcAmpValues& procAmp);
};

}  // namespace qvl::video
