/*
 * Drives a VideoWindow on a real widget, then reads pixels back to check how frames are scaled,
 * coloured, placed and kept. Most tests hand over a frame once with ShowSample, change settings,
 * and call GrabFramebuffer, which draws the held frame again with the settings of that moment.
 * What the window reports about a draw (ScaledOnCpu, UsedFallback, the resizer's LastPath) is
 * therefore read after the grab it belongs to. Settings and the held frame stay on the window
 * through a test, so a later step has to undo what an earlier one set. The last test works without
 * the fixture, because it destroys the widget before the window.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <unistd.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "platform/media/VideoFrame.h"
#include "platform/video/ShaderResizer.h"
#include "platform/video/VideoWindow.h"
#include "testing/main/TempDir.h"
#include "testing/media/FlvFixture.h"
#include "testing/video/VideoWindowFixture.h"

namespace qvl::video {
namespace {

using media::Rect;

using testing::App;
using testing::BarFrame;
using testing::kBars;
using testing::kBarWidth;
using testing::kFrameHeight;
using testing::kFrameWidth;
using testing::Pixel;
using testing::PlanarSample;
using testing::Rgb;
using testing::ServeEventsUntil;
using VideoWindowTest = testing::VideoWindowFixture;

// With no frame held a grab still draws, and gives black at the full size of the surface, while
// GetCurrentImage has nothing to copy and reports kNotInitialized instead of a black image.
TEST_F(VideoWindowTest, BlackBeforeTheFirstFrame) {
  const Rect dest{0, 0, 640, 360};
  window_->SetVideoPosition(nullptr, &dest);
  const QImage image = window_->GrabFramebuffer();
  ASSERT_EQ(image.size(), QSize(640, 360));
  EXPECT_EQ(Pixel(image, 320, 180).r, 0);
  EXPECT_EQ(Pixel(image, 10, 10).g, 0);
  media::VideoImage none;
  EXPECT_EQ(window_->GetCurrentImage(none), media::kNotInitialized);
}

// Every resizer type draws the bars in their colours, for both input and both output ranges,
// scaled by the GL or on the CPU (as on a software GL: then drawn in at 1:1), also where the
// picture does not start at the corner; black around it and none of it outside.
TEST_F(VideoWindowTest, ColourBarsMatchForEveryResizerType) {
  for (VideoWindow::Scaling scaling : {VideoWindow::Scaling::Gpu, VideoWindow::Scaling::Cpu}) {
    window_->SetScaling(scaling);
    for (bool fullInput : {false, true}) {
      // One show per input range is enough: the range, type and place set in the inner loops apply
      // to the held frame at the next grab.
      window_->ShowSample(BarFrame(fullInput), 0);
      for (std::uint32_t range : {1u, 2u}) {
        window_->SetNominalRange(range);
        for (int type = 0; type <= 20; ++type) {
          window_->SetResizerType(type);
          // From a frame of 256 x 64 these make 1.5 times, 1:1 away from the corner, 1.25 times
          // (320 x 80), and half size (128 x 32) at an odd corner.
          for (const Rect& dest : {Rect{0, 0, 384, 96}, Rect{40, 20, 296, 84}, Rect{40, 20, 360, 100}, Rect{3, 7, 131, 39}}) {
            window_->SetVideoPosition(nullptr, &dest);
            const QImage image = window_->GrabFramebuffer();
            const std::string what = std::string(scaling == VideoWindow::Scaling::Cpu ? "cpu" : "gpu") + " type " +
                                     std::to_string(type) + " range " + std::to_string(range) +
                                     (fullInput ? " full" : " studio") + " at " + std::to_string(dest.left);
            ExpectBars(image, dest, range, 4, what);
            // The colours alone would not show a shader that failed to compile, since the linear
            // stretch used in its place draws the bars within the same tolerance.
            EXPECT_FALSE(window_->UsedFallback()) << what;
            EXPECT_EQ(window_->ScaledOnCpu(), scaling == VideoWindow::Scaling::Cpu) << what;
            // At left 0 there is no column before the picture to look at.
            if (dest.left > 0) {
              EXPECT_EQ(Pixel(image, dest.left - 1, (dest.top + dest.bottom) / 2).g, 0) << what;
            }
            // Right and bottom lie just outside the picture: {40, 20, 360, 100} covers columns 40
            // to 359 and rows 20 to 99, so column 360 and row 100 must be black already.
            EXPECT_EQ(Pixel(image, dest.right, (dest.top + dest.bottom) / 2).g, 0) << what;
            EXPECT_EQ(Pixel(image, (dest.left + dest.right) / 2, dest.bottom).g, 0) << what;
          }
        }
      }
    }
  }
}

TEST_F(VideoWindowTest, ResizerPathsFollowTheTable) {
  window_->ShowSample(BarFrame(false, 1920, 1080), 0);
  struct Case {
    int type;
    Rect dest;
    ShaderResizer::Path path;
    int boxSteps;
  };
  // The source is 1920 x 1080, so 640 x 360 shrinks it 3 times both ways and types 6 and 12 take 3
  // box steps; 480 x 270 shrinks it 4 times and takes 4. At 1000 x 540 the width shrinks by 1.92
  // only, and type 6 goes in one pass. At 640 x 720 the two directions differ (3 and 1.5), and
  // type 12 goes in two.
  const Case cases[] = {
      {0, {0, 0, 640, 360}, ShaderResizer::Path::Copy, 0},      {20, {0, 0, 640, 360}, ShaderResizer::Path::Copy, 0},
      {2, {0, 0, 640, 360}, ShaderResizer::Path::Quad, 0},      {3, {0, 0, 640, 360}, ShaderResizer::Path::OnePass, 0},
      {6, {0, 0, 640, 360}, ShaderResizer::Path::Box, 3},       {6, {0, 0, 1000, 540}, ShaderResizer::Path::OnePass, 0},
      {12, {0, 0, 640, 360}, ShaderResizer::Path::Box, 3},      {12, {0, 0, 640, 720}, ShaderResizer::Path::TwoPass, 0},
      {19, {0, 0, 480, 270}, ShaderResizer::Path::Box, 4},
  };
  // The largest places in the table need 1000 columns and 720 rows. The surface follows the widget
  // only as events are served, so a grab before that could still have the old size.
  frame_->resize(1000, 720);
  ASSERT_TRUE(ServeEventsUntil([&] { return window_->Surface()->width() == 1000; }));
  for (const Case& c : cases) {
    window_->SetResizerType(c.type);
    window_->SetVideoPosition(nullptr, &c.dest);
    const QImage image = window_->GrabFramebuffer();
    EXPECT_EQ(window_->Resizer()->LastPath(), c.path) << "type " << c.type << " window " << window_->Surface()->height() << " image " << image.height();
    EXPECT_EQ(window_->Resizer()->LastBoxSteps(), c.boxSteps) << "type " << c.type;
    ExpectBars(image, c.dest, 1, 4, "type " + std::to_string(c.type), 1920);
  }
  // Two neighbouring numbers fail in different ways, and the test holds them apart: 28 is refused
  // as an argument, 27 is reported as a failure.
  EXPECT_EQ(window_->Resizer()->PrepareShader(28), media::kInvalidArg);
  EXPECT_EQ(window_->Resizer()->PrepareShader(27), media::kFail);
}

// Adds the scaling as a parameter to the fixture, so that the same expectations run once for each
// way of making the picture.
class ProcAmpOnBothPaths : public VideoWindowTest, public ::testing::WithParamInterface<VideoWindow::Scaling> {};

TEST_P(ProcAmpOnBothPaths, ExtremesMoveThePixels) {
  window_->SetScaling(GetParam());
  const Rect dest{0, 0, 256, 64};
  window_->SetVideoPosition(nullptr, &dest);
  window_->ShowSample(BarFrame(false), 0);
  const QImage plain = window_->GrabFramebuffer();
  // Applies the values, draws the held frame with them and returns the picture. The check on
  // ScaledOnCpu makes sure that the path under test made it, not the other one.
  auto set = [&](media::ProcAmpValues v) {
    EXPECT_EQ(window_->SetProcAmpValues(15, v), media::kOk);
    const QImage image = window_->GrabFramebuffer();
    EXPECT_EQ(window_->ScaledOnCpu(), GetParam() == VideoWindow::Scaling::Cpu);
    return image;
  };
  // Bars are 32 wide, so 16 is the middle of bar 0 and 5 * 32 + 16 = 176 the middle of bar 5, the
  // red one; row 32 is half the height. Away from the edges no neighbouring bar mixes in.
  const int grey = 16, red = 5 * kBarWidth + 16, y = 32;
  media::ProcAmpValues v;
  v.brightness = 100;
  const QImage bright = set(v);
  EXPECT_GT(Pixel(bright, grey, y).g, Pixel(plain, grey, y).g + 60);
  // Each step starts from default values again; otherwise the brightness of 100 from the step
  // before would still be in v and hide what the next value does.
  v = {};
  v.brightness = -100;
  EXPECT_LT(Pixel(set(v), grey, y).g, Pixel(plain, grey, y).g - 60);
  v = {};
  v.contrast = 0;
  const QImage flat = set(v);
  EXPECT_LT(Pixel(flat, grey, y).g, 10);  // luma gone: the grey bar goes black
  v = {};
  v.saturation = 0;
  // Without chroma the three channels come from luma alone and must agree; the 3 levels leave room
  // for rounding.
  const QImage grey0 = set(v);
  const Rgb r0 = Pixel(grey0, red, y);
  EXPECT_NEAR(r0.r, r0.g, 3);
  EXPECT_NEAR(r0.g, r0.b, 3);
  v = {};
  v.hue = 180;
  const Rgb turned = Pixel(set(v), red, y), before = Pixel(plain, red, y);
  EXPECT_LT(turned.r, before.r - 60);  // red turns to cyan
  EXPECT_GT(turned.g, before.g + 60);
  v = {};
  // One past the 100 accepted above. A value outside its range is refused with an error, not
  // clamped.
  v.brightness = 101;
  EXPECT_EQ(window_->SetProcAmpValues(1, v), media::kInvalidArg);
}

// The second argument names the instances Gl and Cpu, so a failing run tells its path by name
// instead of by an index.
INSTANTIATE_TEST_SUITE_P(GlAndCpu, ProcAmpOnBothPaths, ::testing::Values(VideoWindow::Scaling::Gpu, VideoWindow::Scaling::Cpu),
                         [](const auto& info) { return info.param == VideoWindow::Scaling::Cpu ? "Cpu" : "Gl"; });

// A frame of every layout the mixers draw, its samples changing from pixel to pixel (so that
// the chroma between its samples counts), an alpha plane fading across.
std::shared_ptr<media::MediaSample> PatternFrame(AVPixelFormat format, int width, int height, AVColorSpace space) {
  // Format and size must be set before av_frame_get_buffer, which works out the planes and their
  // line sizes from them.
  AVFrame* frame = av_frame_alloc();
  frame->format = format;
  frame->width = width;
  frame->height = height;
  frame->colorspace = space;
  frame->color_range = AVCOL_RANGE_MPEG;
  EXPECT_EQ(av_frame_get_buffer(frame, 0), 0);
  // Rows are found through linesize, not width, because libavutil may pad each row for alignment.
  auto at = [&](int plane, int x, int y) -> std::uint8_t& { return frame->data[plane][y * frame->linesize[plane] + x]; };
  // Both waves stay within 128 +- 60, that is 68 to 188, inside the studio range of chroma, and
  // their different periods keep U and V from moving together.
  auto u = [](int x, int y) { return static_cast<std::uint8_t>(128 + 60 * std::sin(x / 23.0 + y / 17.0)); };
  auto v = [](int x, int y) { return static_cast<std::uint8_t>(128 + 60 * std::cos(x / 19.0 - y / 29.0)); };
  // Luma runs from 20 to 229, inside the studio range, and wraps sharply: in row 0 it is 225 at x
  // = 41 and 20 at x = 42.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) at(0, x, y) = static_cast<std::uint8_t>(20 + (x * 5 + y * 3) % 210);
  // Chroma has half the columns except in 4:4:4, and half the rows except in 4:2:2 and 4:4:4.
  // Halves round up so that an odd last column or row has its sample: 255 x 63 gives 128 x 32.
  const bool half = format != AV_PIX_FMT_YUV444P;
  const int cw = half ? (width + 1) / 2 : width;
  const int ch = format == AV_PIX_FMT_YUV422P || format == AV_PIX_FMT_YUV444P ? height : (height + 1) / 2;
  for (int y = 0; y < ch; ++y) {
    for (int x = 0; x < cw; ++x) {
      // NV12 and NV21 keep both chroma samples in plane 1 as pairs, U first in NV12 and V first in
      // NV21, hence the 2 * x. The planar formats use planes 1 and 2; GRAY8 has neither, so
      // nothing may be written there.
      if (format == AV_PIX_FMT_NV12 || format == AV_PIX_FMT_NV21) {
        at(1, 2 * x, y) = format == AV_PIX_FMT_NV12 ? u(x, y) : v(x, y);
        at(1, 2 * x + 1, y) = format == AV_PIX_FMT_NV12 ? v(x, y) : u(x, y);
      } else if (format != AV_PIX_FMT_GRAY8) {
        at(1, x, y) = u(x, y);
        at(2, x, y) = v(x, y);
      }
    }
  }
  // Plane 3 has the full size of the picture. Alpha goes from 0 in the first column to exactly 255
  // in the last, which is why it divides by width - 1; the width must be at least 2.
  if (format == AV_PIX_FMT_YUVA420P)
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) at(3, x, y) = static_cast<std::uint8_t>(x * 255 / (width - 1));
  auto sample = std::make_shared<media::MediaSample>();
  sample->SetFrame(std::make_shared<const media::VideoFrame>(frame));
  // Gives up this function's own reference; the sample outlives it, so the VideoFrame has to have
  // its own hold on the pixels.
  av_frame_free(&frame);
  return sample;
}

// The adjustment (procamp and output range) made on the CPU, as a software GL has it, gives the
// pixels the GL's mixer gives: every pixel at 1:1, for every plane layout, matrix and an odd size;
// the bar centres when scaled, where the two paths' filters differ.
TEST_F(VideoWindowTest, AdjustedPictureIsTheSameOnTheCpuAsOnTheGl) {
  struct Adjustment {
    media::ProcAmpValues procAmp;
    std::uint32_t range;
  };
  // The first leaves the procamp at its defaults and changes the output range alone; the next two
  // change the procamp at range 1; the last combines both.
  const Adjustment adjustments[] = {
      {{}, 2}, {{30.0f, 1.4f, 0.0f, 1.0f}, 1}, {{0.0f, 1.0f, 45.0f, 1.6f}, 1}, {{-20.0f, 0.5f, -120.0f, 0.3f}, 2}};
  // Each at its end of the range, where the GL's rounding is multiplied tenfold: the bars only.
  const Adjustment extremes[] = {{{-100.0f, 10.0f, 180.0f, 10.0f}, 1}, {{100.0f, 0.0f, -180.0f, 0.0f}, 2}};
  // Draws the held frame by the given path, so that two grabs differ in nothing but the path. It
  // sets the scaling itself each time, which lets two calls stand as arguments of one call, where
  // C++ leaves their order open. The check keeps a picture from being compared with another of the
  // same path.
  auto grab = [&](VideoWindow::Scaling scaling) {
    window_->SetScaling(scaling);
    const QImage image = window_->GrabFramebuffer();
    EXPECT_EQ(window_->ScaledOnCpu(), scaling == VideoWindow::Scaling::Cpu);
    return image;
  };
  // The largest difference of a channel over the area, and the mean.
  struct Difference {
    int most = 0;
    double mean = 0;
  };
  // The area's right and bottom are exclusive. The mean is taken over channels, not pixels: 256 x
  // 64 gives 3 * 16384 = 49152 values. An empty area would divide by zero, so callers pass one
  // with pixels in it.
  auto compare = [](const QImage& a, const QImage& b, const Rect& area) {
    Difference d;
    long long sum = 0;
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        const Rgb p = Pixel(a, x, y), q = Pixel(b, x, y);
        for (int c : {std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) {
          d.most = std::max(d.most, c);
          sum += c;
        }
      }
    }
    d.mean = static_cast<double>(sum) / (3.0 * (area.right - area.left) * (area.bottom - area.top));
    return d;
  };
  struct Picture {
    AVPixelFormat format;
    int width, height;
    AVColorSpace space;
  };
  const Picture pictures[] = {{AV_PIX_FMT_YUV420P, 256, 64, AVCOL_SPC_SMPTE170M}, {AV_PIX_FMT_YUV420P, 255, 63, AVCOL_SPC_BT709},
                              {AV_PIX_FMT_YUVJ420P, 256, 64, AVCOL_SPC_UNSPECIFIED}, {AV_PIX_FMT_YUV422P, 256, 64, AVCOL_SPC_BT709},
                              {AV_PIX_FMT_YUV444P, 256, 64, AVCOL_SPC_BT2020_NCL}, {AV_PIX_FMT_NV12, 256, 64, AVCOL_SPC_SMPTE170M},
                              {AV_PIX_FMT_NV21, 256, 64, AVCOL_SPC_SMPTE170M}, {AV_PIX_FMT_GRAY8, 256, 64, AVCOL_SPC_SMPTE170M},
                              {AV_PIX_FMT_YUVA420P, 256, 64, AVCOL_SPC_SMPTE170M}};
  for (const Picture& picture : pictures) {
    window_->ShowSample(PatternFrame(picture.format, picture.width, picture.height, picture.space), 0);
    // As large as the picture, so no filter scales it and each pixel can be compared; the corner
    // at 4, 2 also brings in a place away from the origin.
    const Rect dest{4, 2, 4 + picture.width, 2 + picture.height};
    window_->SetVideoPosition(nullptr, &dest);
    for (const Adjustment& a : adjustments) {
      ASSERT_EQ(window_->SetProcAmpValues(15, a.procAmp), media::kOk);
      window_->SetNominalRange(a.range);
      const std::string what = std::to_string(picture.format) + " " + std::to_string(picture.width) + " brightness " +
                               std::to_string(a.procAmp.brightness) + " hue " + std::to_string(a.procAmp.hue) + " range " +
                               std::to_string(a.range);
      // The GL's linear filter rounds the chroma it reads between two samples to 8 bits, and
      // the saturation and hue multiply that: a few levels apart at most, none on average.
      const Difference d = compare(grab(VideoWindow::Scaling::Gpu), grab(VideoWindow::Scaling::Cpu), dest);
      // The two limits catch different errors: a whole picture off by 2 levels would pass the
      // first and fail the second, while a few wrong pixels would hardly move the mean and fail
      // the first.
      EXPECT_LE(d.most, 4) << what;
      EXPECT_LT(d.mean, 1.0) << what;
    }
  }
  window_->ShowSample(BarFrame(false), 0);
  window_->SetResizerType(6);
  const Rect scaled{0, 0, 384, 96};
  window_->SetVideoPosition(nullptr, &scaled);
  // The extremes join only here, where flat bars are compared and no chroma between two differing
  // samples gets multiplied.
  std::vector<Adjustment> all(std::begin(adjustments), std::end(adjustments));
  all.insert(all.end(), std::begin(extremes), std::end(extremes));
  for (const Adjustment& a : all) {
    ASSERT_EQ(window_->SetProcAmpValues(15, a.procAmp), media::kOk);
    window_->SetNominalRange(a.range);
    const QImage gl = grab(VideoWindow::Scaling::Gpu), cpu = grab(VideoWindow::Scaling::Cpu);
    for (int i = 0; i < 8; ++i) {
      // A bar of 32 becomes 48 wide at 1.5 times, with its middle at 24. The 16 x 16 square around
      // it stays 16 columns away from the bar's edges, where the filters of the two paths may
      // differ. For bar 5, x is 264 and columns 256 to 271 are compared.
      const int x = i * 48 + 24;
      EXPECT_LE(compare(gl, cpu, Rect{x - 8, 40, x + 8, 56}).most, 2) << "scaled, bar " << i << " hue " << a.procAmp.hue;
    }
  }
}

TEST_F(VideoWindowTest, ZoomAndProportionsPlaceThePicture) {
  window_->ShowSample(BarFrame(false), 0);
  window_->SetResizerType(4);
  // The right half of the frame (bars 4 to 7) over the whole destination.
  const media::NormalizedRect right{0.5f, 0.0f, 1.0f, 1.0f};
  // The right half is 128 columns of the source, stretched to 512: each of its four bars becomes
  // 128 wide, with its middle at i * 128 + 64.
  const Rect dest{0, 0, 512, 128};
  ASSERT_EQ(window_->SetVideoPosition(&right, &dest), media::kOk);
  QImage image = window_->GrabFramebuffer();
  for (int i = 0; i < 4; ++i) {
    const Rgb got = Pixel(image, i * 128 + 64, 64);
    EXPECT_NEAR(got.r, kBars[4 + i].r, 4) << "bar " << 4 + i;
    EXPECT_NEAR(got.b, kBars[4 + i].b, 4) << "bar " << 4 + i;
  }
  // Keeping proportions: 256 x 64 in 640 x 360 is 640 x 160, centred.
  const media::NormalizedRect whole;
  const Rect full{0, 0, 640, 360};
  window_->SetAspectRatioMode(1);
  // The whole frame is passed explicitly to replace the right half set above. The picture then
  // takes rows 100 to 259, so rows 90 and 270 lie in the bands, and bar 5 is 80 wide with its
  // middle at 440.
  window_->SetVideoPosition(&whole, &full);
  image = window_->GrabFramebuffer();
  EXPECT_EQ(Pixel(image, 320, 90).g, 0);   // black band above
  EXPECT_EQ(Pixel(image, 320, 270).g, 0);  // and below
  EXPECT_NEAR(Pixel(image, 5 * 80 + 40, 180).r, 180, 4);
  const media::NormalizedRect bad{0.6f, 0.0f, 0.5f, 1.0f};
  // Left 0.6 lies beyond right 0.5, and that is what gets reported, although the destination is
  // null too. Only the call with both null gives kPointer.
  EXPECT_EQ(window_->SetVideoPosition(&bad, nullptr), media::kInvalidArg);
  EXPECT_EQ(window_->SetVideoPosition(nullptr, nullptr), media::kPointer);
}

TEST_F(VideoWindowTest, LastFrameSurvivesAResize) {
  Rect dest{0, 0, 256, 64};
  window_->SetVideoPosition(nullptr, &dest);
  window_->SetResizerType(6);
  window_->ShowSample(BarFrame(false), 0);
  frame_->resize(800, 400);
  ASSERT_TRUE(ServeEventsUntil([&] { return window_->Surface()->width() == 800; }));
  // Three times the frame, wider than the 640 columns the surface had before, so the held frame
  // has to be drawn anew into the larger one.
  dest = Rect{0, 0, 768, 192};
  window_->SetVideoPosition(nullptr, &dest);
  EXPECT_EQ(window_->RepeatCount(), 1);  // the repaint took the first of the two repeats
  const QImage image = window_->GrabFramebuffer();
  ExpectBars(image, dest, 1, 4, "after resize");
  media::VideoImage native;
  // The copy has the frame's own size, not the 768 x 192 it is shown at.
  ASSERT_EQ(window_->GetCurrentImage(native), media::kOk);
  EXPECT_EQ(native.width, kFrameWidth);
  EXPECT_EQ(native.height, kFrameHeight);
  // The repaint and the grab drew the same frame again; neither counts as a show.
  EXPECT_EQ(window_->FramesShown(), 1);
}

// A frame handed over ahead is drawn then, but reaches the screen only when it is shown, and
// then by a flip; the lead is how long shows take, forgotten when a stream begins.
TEST_F(VideoWindowTest, AFrameDrawnAheadReachesTheScreenOnlyAtItsShow) {
  const Rect dest{0, 0, 256, 64};
  window_->SetVideoPosition(nullptr, &dest);
  const QPoint at = frame_->mapToGlobal(QPoint(kBarWidth / 2, 32));
  // Reads the screen itself. A grab would not do here, since it draws a picture of its own and
  // cannot tell what has reached the screen.
  auto onScreen = [&] {
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage();
    return Pixel(screen.convertToFormat(QImage::Format_RGB32), 0, 0);
  };
  ASSERT_TRUE(ServeEventsUntil([&] { return onScreen().r < 16; }));
  EXPECT_EQ(window_->PresentLead(), 0);
  const auto sample = BarFrame(false);
  window_->PrepareSample(sample);
  // Gives a repaint that PrepareSample might have posted by mistake up to 50 ms to come out, so
  // that the check below would see it.
  QApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_LT(onScreen().r, 16) << "drawn ahead, not yet shown";
  EXPECT_EQ(window_->FramesShown(), 0);
  // The very sample that was prepared is passed again; another one would be drawn whole, as tested
  // further down.
  window_->ShowSample(sample, 0);
  EXPECT_EQ(window_->FramesShown(), 1);
  ASSERT_TRUE(ServeEventsUntil([&] { return onScreen().r > 150; })) << "shown";
  EXPECT_NEAR(onScreen().g, kBars[0].g, 8);
  EXPECT_GT(window_->PresentLead(), 0);
  // A frame other than the one drawn ahead is drawn whole at its show.
  window_->PrepareSample(BarFrame(true));
  window_->ShowSample(BarFrame(false, 128, 64), 0);
  // The frame prepared and then passed over is not counted, and the native width of 128 below
  // shows that the held frame is the one shown, not the one prepared.
  EXPECT_EQ(window_->FramesShown(), 2);
  media::VideoSize native;
  window_->GetNativeVideoSize(&native, nullptr);
  EXPECT_EQ(native.cx, 128);
  window_->BeginStream();
  EXPECT_EQ(window_->PresentLead(), 0);
}

TEST_F(VideoWindowTest, ShaderThatFailsToCompileFallsBackToTheLinearStretch) {
  // Replaces the source of slot 3 and passes the others through unchanged. It is set before the
  // first draw with type 6, so the broken text is what gets compiled.
  window_->Resizer()->sourceHook = [](int slot, const std::string& text) {
    return slot == 3 ? std::string("#version 330 core\nthis does not compile") : text;
  };
  const Rect dest{0, 0, 384, 96};
  window_->SetVideoPosition(nullptr, &dest);
  window_->SetResizerType(6);
  window_->ShowSample(BarFrame(false), 0);
  const QImage image = window_->GrabFramebuffer();
  // The failure shows in the flag and the path, not on the screen: the bars must still come out
  // right.
  EXPECT_TRUE(window_->UsedFallback());
  EXPECT_EQ(window_->Resizer()->LastPath(), ShaderResizer::Path::Copy);
  ExpectBars(image, dest, 1, 4, "fallback");
}

TEST_F(VideoWindowTest, ContextLossIsRepairedOnTheNextShow) {
  const Rect dest{0, 0, 256, 64};
  window_->SetVideoPosition(nullptr, &dest);
  window_->ShowSample(BarFrame(false), 0);
  const int before = window_->ContextGeneration();
  window_->SimulateContextLoss();
  // No new frame is shown after the loss. The grab alone has to make the context again, exactly
  // once, and bring the picture back from the held frame.
  const QImage image = window_->GrabFramebuffer();
  EXPECT_EQ(window_->ContextGeneration(), before + 1);
  ExpectBars(image, dest, 1, 4, "after context loss");
}

// The proportions kept (the picture centred between black bands), a zoomed part of the frame
// and the procamp, all through the CPU's scaling.
TEST_F(VideoWindowTest, CpuScalingKeepsTheProportionsTheZoomAndTheProcAmp) {
  window_->SetScaling(VideoWindow::Scaling::Cpu);
  window_->ShowSample(BarFrame(false), 0);
  window_->SetAspectRatioMode(1);
  const Rect full{0, 0, 640, 360};
  window_->SetVideoPosition(nullptr, &full);
  QImage image = window_->GrabFramebuffer();
  EXPECT_TRUE(window_->ScaledOnCpu());
  // 256 x 64 in 640 x 360 is 640 x 160, centred.
  EXPECT_EQ(Pixel(image, 320, 90).g, 0);
  EXPECT_EQ(Pixel(image, 320, 270).g, 0);
  // The picture is 160 high in 360, so the bands are (360 - 160) / 2 = 100 rows each and it covers
  // rows 100 to 259.
  ExpectBars(image, Rect{0, 100, 640, 260}, 1, 4, "proportions kept");

  // Back to stretching before the zoom. With proportions kept, the 128 x 64 half would be only 256
  // wide in 512 x 128, centred from column 128, and the first bar's point at x = 64 would be
  // black.
  window_->SetAspectRatioMode(0);
  const media::NormalizedRect right{0.5f, 0.0f, 1.0f, 1.0f};
  const Rect dest{0, 0, 512, 128};
  window_->SetVideoPosition(&right, &dest);
  image = window_->GrabFramebuffer();
  EXPECT_TRUE(window_->ScaledOnCpu());
  for (int i = 0; i < 4; ++i) {
    const Rgb got = Pixel(image, i * 128 + 64, 64);
    EXPECT_NEAR(got.r, kBars[4 + i].r, 4) << "zoomed bar " << 4 + i;
    EXPECT_NEAR(got.g, kBars[4 + i].g, 4) << "zoomed bar " << 4 + i;
    EXPECT_NEAR(got.b, kBars[4 + i].b, 4) << "zoomed bar " << 4 + i;
  }

  media::ProcAmpValues v;
  v.saturation = 0;
  ASSERT_EQ(window_->SetProcAmpValues(15, v), media::kOk);
  const Rgb grey = Pixel(window_->GrabFramebuffer(), 64, 64);  // bar 4, magenta
  EXPECT_NEAR(grey.r, grey.g, 3);
  EXPECT_NEAR(grey.g, grey.b, 3);
  // Black has equal channels too and would pass the two checks above, so the bar must also have
  // kept its luma.
  EXPECT_GT(grey.g, 40);
}

// Which way a picture is made: on the CPU by default only on a software GL, scaled or at 1:1,
// with output levels to apply or none; the GL's way when told.
TEST_F(VideoWindowTest, ASoftwareGlScalesOnTheCpuUnlessTold) {
  window_->SetScaling(VideoWindow::Scaling::Auto);
  window_->ShowSample(BarFrame(false), 0);
  struct Case {
    Rect dest;
    std::uint32_t range;
  };
  // Enlarged, halved and 1:1 at range 1, then enlarged and 1:1 at range 2.
  const Case cases[] = {{{0, 0, 384, 96}, 1}, {{0, 0, 128, 32}, 1}, {{0, 0, 256, 64}, 1}, {{0, 0, 384, 96}, 2}, {{0, 0, 256, 64}, 2}};
  for (const Case& c : cases) {
    window_->SetNominalRange(c.range);
    window_->SetVideoPosition(nullptr, &c.dest);
    ExpectBars(window_->GrabFramebuffer(), c.dest, c.range, 4, "width " + std::to_string(c.dest.right));
    // Compared with SoftwareGl(), not with a fixed answer, so the test holds on a machine with
    // either kind of GL. The grab above must come first, as it makes the picture this asks about.
    EXPECT_EQ(window_->ScaledOnCpu(), window_->SoftwareGl()) << c.dest.right << " range " << c.range;
  }
  window_->SetNominalRange(1);
  window_->SetScaling(VideoWindow::Scaling::Gpu);
  const Rect dest{0, 0, 384, 96};
  window_->SetVideoPosition(nullptr, &dest);
  ExpectBars(window_->GrabFramebuffer(), dest, 1, 4, "the GL's way");
  EXPECT_FALSE(window_->ScaledOnCpu());
}

// A frame with an alpha plane (yuva420p, as VP6 with alpha decodes) made by ffmpeg from RGBA:
// opaque, half and fully transparent quarters over the mixer's black background.
TEST_F(VideoWindowTest, AlphaPlaneIsCompositedOverBlack) {
  const int width = 128, height = 32;
  const auto dir = qvl::testing::ProcessCacheFolder("qvl-alpha");
  const auto rgba = dir / "alpha.rgba", yuva = dir / "alpha.yuv";
  // One alpha for each quarter of 32 columns: x * 4 / width is 0 for x = 31 and 1 for x = 32.
  const int alphas[4] = {255, 128, 0, 255};
  {
    // The stream lives in a block of its own, so that it is flushed and closed before ffmpeg opens
    // the file.
    std::ofstream out(rgba, std::ios::binary);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const char px[4] = {static_cast<char>(200), static_cast<char>(100), static_cast<char>(40),
                            static_cast<char>(alphas[x * 4 / width])};
        out.write(px, 4);
      }
    }
  }
  // Starts as a failure, so that a run that leaves it untouched does not pass for a success.
  int status = -1;
  testing::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgba", "-s",
                       std::to_string(width) + "x" + std::to_string(height), "-i", rgba.string(), "-vf",
                       "scale=out_color_matrix=bt601:out_range=tv", "-pix_fmt", "yuva420p", "-f", "rawvideo", yuva.string()},
                      &status);
  ASSERT_EQ(status, 0);
  const auto bytes = testing::ReadFileBytes(yuva);
  // Luma and alpha take width * height bytes each, the two chroma planes a quarter each: 2.5 times
  // 4096, or 10240 bytes. A wrong size stops the test before the planes are taken from the buffer.
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(width * height * 5 / 2));
  const auto sample = PlanarSample(bytes, AV_PIX_FMT_YUVA420P, width, height, false);

  // Over black a channel becomes its value times alpha / 255: the half transparent quarter turns
  // 200, 100, 40 into 100, 50, 20, and the fully transparent one is black. Points are the
  // quarters' middles, multiplied by the scale.
  auto expectQuarters = [&](const QImage& image, int scale, const std::string& what) {
    for (int q = 0; q < 4; ++q) {
      const Rgb got = Pixel(image, (q * 32 + 16) * scale, 16 * scale);
      EXPECT_NEAR(got.r, 200 * alphas[q] / 255, 5) << what << " quarter " << q;
      EXPECT_NEAR(got.g, 100 * alphas[q] / 255, 5) << what << " quarter " << q;
      EXPECT_NEAR(got.b, 40 * alphas[q] / 255, 5) << what << " quarter " << q;
    }
  };
  window_->SetResizerType(6);
  for (VideoWindow::Scaling scaling : {VideoWindow::Scaling::Gpu, VideoWindow::Scaling::Cpu}) {
    window_->SetScaling(scaling);
    for (int scale : {1, 2}) {  // drawn straight in, and scaled (by the GL, or on the CPU)
      const Rect dest{0, 0, width * scale, height * scale};
      window_->SetVideoPosition(nullptr, &dest);
      window_->ShowSample(sample, 0);
      expectQuarters(window_->GrabFramebuffer(), scale,
                     "scale " + std::to_string(scale) + (scaling == VideoWindow::Scaling::Cpu ? " cpu" : " gpu"));
    }
  }
  media::VideoImage image;
  ASSERT_EQ(window_->GetCurrentImage(image), media::kOk);
  // This QImage only wraps the bytes of image without copying them, so image must stay alive and
  // unchanged while native is read.
  const QImage native(image.bits.data(), image.width, image.height, QImage::Format_RGB32);
  expectQuarters(native, 1, "snapshot copy");
}

}  // namespace
}  // namespace qvl::video

namespace qvl::video {
namespace {

// The frame widget may go first (the player window closing); the display stays usable and its
// last holder may let it go from an engine thread.
TEST(VideoWindowLifetimeTest, OutlivesItsFrameAndIsDeletedOnTheGuiThread) {
  // There is no fixture here to do it, and Qt needs its application object before the first
  // QWidget.
  App();
  auto frame = std::make_unique<QWidget>();
  frame->resize(320, 120);
  frame->show();
  std::shared_ptr<VideoWindow> window = VideoWindow::Create(frame.get());
  ASSERT_TRUE(ServeEventsUntil([&] { return window->Surface()->isExposed(); }));
  window->ShowSample(BarFrame(false), 0);
  frame.reset();
  EXPECT_EQ(window->Surface(), nullptr);
  // With the widget and surface gone a show has nowhere to draw, yet the call must be harmless and
  // a copy of the frame still be had.
  window->ShowSample(BarFrame(false), 0);
  media::VideoImage image;
  EXPECT_EQ(window->GetCurrentImage(image), media::kOk);
  EXPECT_EQ(image.width, kFrameWidth);
  // Watches the object without owning it: a QPointer turns null once its QObject is destroyed.
  QPointer<QObject> alive(window.get());
  // The last reference moves into the thread's closure and is dropped there; mutable is what lets
  // the closure reset it. After the join, window is empty and alive is the only way left to see
  // the object.
  std::thread([held = std::move(window)]() mutable { held.reset(); }).join();
  ASSERT_TRUE(ServeEventsUntil([&] {
    // Sent by hand because Qt holds back DeferredDelete events when events are processed outside a
    // running event loop, as in a test body; without it the wait could run out with the object
    // still there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return alive.isNull();
  }));
}

}  // namespace
}  // namespace qvl::video
