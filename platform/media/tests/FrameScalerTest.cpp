#include <gtest/gtest.h>

#include <cstring>
#include <memory>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include "platform/media/FrameScaler.h"
#include "platform/media/VideoFrame.h"

namespace qvl::media {
namespace {

// A yuv420p frame whose left half has luma 50 and right half luma 200, chroma flat.
std::unique_ptr<VideoFrame> Halves(int width, int height, AVColorSpace space) {
  AVFrame* frame = av_frame_alloc();
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = width;
  frame->height = height;
  frame->colorspace = space;
  frame->pts = 1234;
  av_frame_get_buffer(frame, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) frame->data[0][y * frame->linesize[0] + x] = x < width / 2 ? 50 : 200;
  for (int plane : {1, 2})
    for (int y = 0; y < height / 2; ++y) std::memset(frame->data[plane] + y * frame->linesize[plane], 128, width / 2);
  auto out = std::make_unique<VideoFrame>(frame);
  av_frame_free(&frame);
  return out;
}

int Luma(const VideoFrame& frame, int x, int y) { return frame.Plane(0)[y * frame.Stride(0) + x]; }

TEST(FrameScalerTest, ScalesAPartIntoTheSizeAndKeepsTheColourMatrix) {
  struct Case {
    int width, height;
    AVColorSpace given, kept;
  };
  // A matrix left unset is the one the frame's own height implies, whatever the new size.
  const Case cases[] = {{1280, 720, AVCOL_SPC_UNSPECIFIED, AVCOL_SPC_BT709},
                        {320, 240, AVCOL_SPC_UNSPECIFIED, AVCOL_SPC_SMPTE170M},
                        {1280, 720, AVCOL_SPC_BT470BG, AVCOL_SPC_BT470BG}};
  FrameScaler scaler;
  for (const Case& c : cases) {
    const auto frame = Halves(c.width, c.height, c.given);
    const auto whole = scaler.Scale(*frame, Rect{}, 960, 540, AV_PIX_FMT_YUV420P);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->Width(), 960);
    EXPECT_EQ(whole->Height(), 540);
    EXPECT_EQ(whole->Av()->colorspace, c.kept) << c.width;
    EXPECT_EQ(whole->Av()->pts, 1234);
    EXPECT_EQ(Luma(*whole, 100, 270), 50);
    EXPECT_EQ(Luma(*whole, 860, 270), 200);
    // The right half alone, point sampled, fills the size.
    FrameScaler::Filter point;
    point.flags = SWS_POINT;
    const auto right = scaler.Scale(*frame, Rect{c.width / 2, 0, c.width, c.height}, 100, 50, AV_PIX_FMT_YUV420P, point);
    ASSERT_TRUE(right);
    EXPECT_EQ(Luma(*right, 0, 0), 200);
    EXPECT_EQ(Luma(*right, 99, 49), 200);
  }
  const auto frame = Halves(64, 32, AVCOL_SPC_BT709);
  EXPECT_FALSE(scaler.Scale(*frame, Rect{}, 0, 10, AV_PIX_FMT_YUV420P));
  // Into another format: luma and chroma planes interleaved as NV12.
  const auto nv12 = scaler.Scale(*frame, Rect{}, 32, 16, AV_PIX_FMT_NV12);
  ASSERT_TRUE(nv12);
  EXPECT_EQ(nv12->PixelFormat(), AV_PIX_FMT_NV12);
  EXPECT_EQ(nv12->Plane(1)[0], 128);
}

// The output buffer is written again only once nobody holds the frame made in it.
TEST(FrameScalerTest, AFrameStillHeldIsNeverOverwritten) {
  FrameScaler scaler;
  const auto dark = Halves(64, 32, AVCOL_SPC_BT709);
  auto first = scaler.Scale(*dark, Rect{0, 0, 32, 32}, 16, 16, AV_PIX_FMT_YUV420P);
  const auto bright = Halves(64, 32, AVCOL_SPC_BT709);
  auto second = scaler.Scale(*bright, Rect{32, 0, 64, 32}, 16, 16, AV_PIX_FMT_YUV420P);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(Luma(*first, 8, 8), 50);
  EXPECT_EQ(Luma(*second, 8, 8), 200);
  const std::uint8_t* reused = second->Plane(0);
  second.reset();
  const auto third = scaler.Scale(*dark, Rect{0, 0, 32, 32}, 16, 16, AV_PIX_FMT_YUV420P);
  EXPECT_EQ(third->Plane(0), reused);
  EXPECT_EQ(Luma(*third, 8, 8), 50);
  EXPECT_EQ(Luma(*first, 8, 8), 50);
}

}  // namespace
}  // namespace qvl::media
