#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <QImage>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "platform/media/MediaSample.h"

// Frames of known colours for the video tests, made by ffmpeg, and the pixels read back.
namespace qvl::testing {

struct Rgb {
  int r, g, b;
};

// Eight bars, 32 pixels wide, of known colours (kept inside the legal range so that no
// channel clips).
inline constexpr std::array<Rgb, 8> kBars = {{{180, 180, 180}, {180, 180, 16}, {16, 180, 180}, {16, 180, 16},
                                               {180, 16, 180}, {180, 16, 16}, {16, 16, 180}, {40, 40, 40}}};
inline constexpr int kBarWidth = 32, kFrameWidth = 256, kFrameHeight = 64;

// A 4:2:0 frame (yuv420p, or yuva420p with its alpha plane last) from ffmpeg's raw planes.
std::shared_ptr<media::MediaSample> PlanarSample(const std::vector<std::uint8_t>& bytes, AVPixelFormat format, int width,
                                                 int height, bool fullRange);

// The bars made into a yuv420p frame by ffmpeg (BT.601, studio range unless full).
std::shared_ptr<media::MediaSample> BarFrame(bool fullRange, int width = kFrameWidth, int height = kFrameHeight);

Rgb Pixel(const QImage& image, int x, int y);

// A full-range level as drawn for the nominal range (2: studio levels).
int Level(int v, std::uint32_t range);

}  // namespace qvl::testing
