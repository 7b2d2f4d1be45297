/*
 * Paints eight known colour bars as raw RGB, has ffmpeg turn them into planar YUV, and wraps the
 * planes in a media sample a test can draw. The RGB and YUV data pass through files in a cache
 * folder. Reading a drawn pixel back and mapping an expected level to the drawn range let the test
 * compare result and source.
 */
#include "testing/video/BarFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

extern "C" {
#include <libavutil/frame.h>
}

#include "platform/media/VideoFrame.h"
#include "testing/main/TempDir.h"
#include "testing/media/FlvFixture.h"

namespace qvl::testing {

std::shared_ptr<media::MediaSample> PlanarSample(const std::vector<std::uint8_t>& bytes, AVPixelFormat format, int width,
                                                 int height, bool fullRange) {
  const int planes = format == AV_PIX_FMT_YUVA420P ? 4 : 3;
  // Bytes in one whole frame: 4x2 with alpha gives 8 + 2 + 2 + 8 = 20, which is 8 * 5 / 2.
  const std::size_t size = static_cast<std::size_t>(width * height * (planes == 4 ? 5 : 3) / 2);
  AVFrame* frame = av_frame_alloc();
  frame->format = format;
  frame->width = width;
  frame->height = height;
  // Must agree with the bt601 matrix and out_range given to ffmpeg in BarFrame, or the bars would
  // be decoded to other colours.
  frame->colorspace = AVCOL_SPC_SMPTE170M;
  frame->color_range = fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
  av_frame_get_buffer(frame, 0);
  const std::uint8_t* at = bytes.data();
  // Input shorter than a whole frame is not copied at all, so no read runs past its end.
  for (int plane = 0; plane < planes && bytes.size() >= size; ++plane) {
    const bool full = plane == 0 || plane == 3;
    const int w = full ? width : width / 2, h = full ? height : height / 2;
    // Rows are packed in the input but may be padded in the frame, hence the copy row by row.
    for (int y = 0; y < h; ++y, at += w) std::memcpy(frame->data[plane] + y * frame->linesize[plane], at, w);
  }
  auto sample = std::make_shared<media::MediaSample>();
  sample->SetFrame(std::make_shared<const media::VideoFrame>(frame));
  av_frame_free(&frame);
  return sample;
}

std::shared_ptr<media::MediaSample> BarFrame(bool fullRange, int width, int height) {
  const auto dir = qvl::testing::ProcessCacheFolder("qvl-bars");
  const auto rgb = dir / "bars.rgb";
  const auto yuv = dir / (std::string("bars_") + (fullRange ? "pc" : "tv") + std::to_string(width) + ".yuv");
  {
    std::ofstream out(rgb, std::ios::binary);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // At width 256, x = 40 gives 320 / 256 = 1, the second bar.
        const Rgb& c = kBars[static_cast<std::size_t>(x * 8 / width)];
        const char px[3] = {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
        out.write(px, 3);
      }
    }
  }
  int status = -1;
  RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s",
              std::to_string(width) + "x" + std::to_string(height), "-i", rgb.string(), "-vf",
              std::string("scale=out_color_matrix=bt601:out_range=") + (fullRange ? "pc" : "tv"), "-pix_fmt", "yuv420p",
              "-f", "rawvideo", yuv.string()},
             &status);
  EXPECT_EQ(status, 0);
  const auto bytes = ReadFileBytes(yuv);
  EXPECT_EQ(bytes.size(), static_cast<std::size_t>(width * height * 3 / 2));
  auto sample = PlanarSample(bytes, AV_PIX_FMT_YUV420P, width, height, fullRange);
  sample->SetTime(0, 400000);
  return sample;
}

Rgb Pixel(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return {qRed(p), qGreen(p), qBlue(p)};
}

// Adding 127 rounds to nearest: 180 becomes 16 + 39547 / 255 = 171, and 255 becomes 235.
int Level(int v, std::uint32_t range) { return range == 2 ? 16 + (v * 219 + 127) / 255 : v; }

}  // namespace qvl::testing
