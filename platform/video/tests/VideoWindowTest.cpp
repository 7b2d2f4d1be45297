#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QWidget>
#include <QWindow>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "platform/file/PathText.h"
#include "platform/media/EventCodes.h"
#include "platform/media/FilterGraph.h"
#include "platform/media/VideoFrame.h"
#include "platform/video/ShaderResizer.h"
#include "platform/video/VideoWindow.h"
#include "player/engine/EVRCustom.h"
#include "player/engine/SnapshotFileName.h"
#include "testing/main/TempDir.h"
#include <cstring>
#include <ctime>
#include <unistd.h>
#include "testing/media/FlvFixture.h"

namespace qvl::video {
namespace {

using media::Rect;

QApplication& App() {
  static int argc = 1;
  static char name[] = "platform_video_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

template <typename Predicate>
bool WaitFor(Predicate predicate) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!predicate()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

struct Rgb {
  int r, g, b;
};

// Eight bars, 32 pixels wide, of known colours (kept inside the legal range so that no
// channel clips).
constexpr std::array<Rgb, 8> kBars = {{{180, 180, 180}, {180, 180, 16}, {16, 180, 180}, {16, 180, 16},
                                        {180, 16, 180}, {180, 16, 16}, {16, 16, 180}, {40, 40, 40}}};
constexpr int kBarWidth = 32, kFrameWidth = 256, kFrameHeight = 64;

// A 4:2:0 frame (yuv420p, or yuva420p with its alpha plane last) from ffmpeg's raw planes.
std::shared_ptr<media::MediaSample> PlanarSample(const std::vector<std::uint8_t>& bytes, AVPixelFormat format, int width,
                                                 int height, bool fullRange) {
  const int planes = format == AV_PIX_FMT_YUVA420P ? 4 : 3;
  const std::size_t size = static_cast<std::size_t>(width * height * (planes == 4 ? 5 : 3) / 2);
  AVFrame* frame = av_frame_alloc();
  frame->format = format;
  frame->width = width;
  frame->height = height;
  frame->colorspace = AVCOL_SPC_SMPTE170M;
  frame->color_range = fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
  av_frame_get_buffer(frame, 0);
  const std::uint8_t* at = bytes.data();
  for (int plane = 0; plane < planes && bytes.size() >= size; ++plane) {
    const bool full = plane == 0 || plane == 3;
    const int w = full ? width : width / 2, h = full ? height : height / 2;
    for (int y = 0; y < h; ++y, at += w) std::memcpy(frame->data[plane] + y * frame->linesize[plane], at, w);
  }
  auto sample = std::make_shared<media::MediaSample>();
  sample->SetFrame(std::make_shared<const media::VideoFrame>(frame));
  av_frame_free(&frame);
  return sample;
}

// The bars made into a yuv420p frame by ffmpeg (BT.601, studio range unless full).
std::shared_ptr<media::MediaSample> BarFrame(bool fullRange, int width = kFrameWidth, int height = kFrameHeight) {
  const auto dir = std::filesystem::temp_directory_path() / ("qvl_bars_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto rgb = dir / "bars.rgb";
  const auto yuv = dir / (std::string("bars_") + (fullRange ? "pc" : "tv") + std::to_string(width) + ".yuv");
  {
    std::ofstream out(rgb, std::ios::binary);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const Rgb& c = kBars[static_cast<std::size_t>(x * 8 / width)];
        const char px[3] = {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
        out.write(px, 3);
      }
    }
  }
  int status = -1;
  testing::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s",
                       std::to_string(width) + "x" + std::to_string(height), "-i", rgb.string(), "-vf",
                       std::string("scale=out_color_matrix=bt601:out_range=") + (fullRange ? "pc" : "tv"), "-pix_fmt",
                       "yuv420p", "-f", "rawvideo", yuv.string()},
                      &status);
  EXPECT_EQ(status, 0);
  const auto bytes = testing::ReadFileBytes(yuv);
  EXPECT_EQ(bytes.size(), static_cast<std::size_t>(width * height * 3 / 2));
  auto sample = PlanarSample(bytes, AV_PIX_FMT_YUV420P, width, height, fullRange);
  sample->SetTime(0, 400000);
  return sample;
}

Rgb Pixel(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return {qRed(p), qGreen(p), qBlue(p)};
}

int Level(int v, std::uint32_t range) { return range == 2 ? 16 + (v * 219 + 127) / 255 : v; }

class VideoWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    frame_ = std::make_unique<QWidget>();
    frame_->resize(640, 360);
    frame_->show();
    window_ = std::make_unique<VideoWindow>(frame_.get());
    window_->SetAspectRatioMode(0);  // as the engine sets it
    ASSERT_TRUE(WaitFor([&] { return window_->Surface()->isExposed(); }));
  }
  void TearDown() override {
    window_.reset();
    frame_.reset();
  }
  // Checks the bar centres of the picture drawn at dest (scale: destination pixels per frame pixel).
  void ExpectBars(const QImage& image, const Rect& dest, std::uint32_t range, int tolerance, const std::string& what,
                  int frameWidth = kFrameWidth) {
    const double sx = static_cast<double>(dest.right - dest.left) / frameWidth;
    const int barWidth = frameWidth / 8;
    const int y = (dest.top + dest.bottom) / 2;
    for (int i = 0; i < 8; ++i) {
      const int x = dest.left + static_cast<int>((i * barWidth + barWidth / 2) * sx);
      const Rgb got = Pixel(image, x, y);
      const Rgb& want = kBars[static_cast<std::size_t>(i)];
      EXPECT_NEAR(got.r, Level(want.r, range), tolerance) << what << " bar " << i;
      EXPECT_NEAR(got.g, Level(want.g, range), tolerance) << what << " bar " << i;
      EXPECT_NEAR(got.b, Level(want.b, range), tolerance) << what << " bar " << i;
    }
  }

  std::unique_ptr<QWidget> frame_;
  std::unique_ptr<VideoWindow> window_;
};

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

// Every resizer type draws the bars in their colours, for both input and both output ranges.
TEST_F(VideoWindowTest, ColourBarsMatchForEveryResizerType) {
  for (bool fullInput : {false, true}) {
    window_->ShowSample(BarFrame(fullInput), 0);
    for (std::uint32_t range : {1u, 2u}) {
      window_->SetNominalRange(range);
      for (int type = 0; type <= 20; ++type) {
        window_->SetResizerType(type);
        for (const Rect& dest : {Rect{0, 0, 384, 96}, Rect{40, 20, 296, 84}}) {
          window_->SetVideoPosition(nullptr, &dest);
          const QImage image = window_->GrabFramebuffer();
          ExpectBars(image, dest, range, 4,
                     "type " + std::to_string(type) + " range " + std::to_string(range) + (fullInput ? " full" : " studio"));
          EXPECT_FALSE(window_->UsedFallback()) << "type " << type;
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
  const Case cases[] = {
      {0, {0, 0, 640, 360}, ShaderResizer::Path::Copy, 0},      {20, {0, 0, 640, 360}, ShaderResizer::Path::Copy, 0},
      {2, {0, 0, 640, 360}, ShaderResizer::Path::Quad, 0},      {3, {0, 0, 640, 360}, ShaderResizer::Path::OnePass, 0},
      {6, {0, 0, 640, 360}, ShaderResizer::Path::Box, 3},       {6, {0, 0, 1000, 540}, ShaderResizer::Path::OnePass, 0},
      {12, {0, 0, 640, 360}, ShaderResizer::Path::Box, 3},      {12, {0, 0, 640, 720}, ShaderResizer::Path::TwoPass, 0},
      {19, {0, 0, 480, 270}, ShaderResizer::Path::Box, 4},
  };
  frame_->resize(1000, 720);
  ASSERT_TRUE(WaitFor([&] { return window_->Surface()->width() == 1000; }));
  for (const Case& c : cases) {
    window_->SetResizerType(c.type);
    window_->SetVideoPosition(nullptr, &c.dest);
    const QImage image = window_->GrabFramebuffer();
    EXPECT_EQ(window_->Resizer()->LastPath(), c.path) << "type " << c.type << " window " << window_->Surface()->height() << " image " << image.height();
    EXPECT_EQ(window_->Resizer()->LastBoxSteps(), c.boxSteps) << "type " << c.type;
    ExpectBars(image, c.dest, 1, 4, "type " + std::to_string(c.type), 1920);
  }
  EXPECT_EQ(window_->Resizer()->PrepareShader(28), media::kInvalidArg);
  EXPECT_EQ(window_->Resizer()->PrepareShader(27), media::kFail);
}

TEST_F(VideoWindowTest, ProcAmpExtremesMoveThePixels) {
  const Rect dest{0, 0, 256, 64};
  window_->SetVideoPosition(nullptr, &dest);
  window_->ShowSample(BarFrame(false), 0);
  const QImage plain = window_->GrabFramebuffer();
  auto set = [&](media::ProcAmpValues v) {
    EXPECT_EQ(window_->SetProcAmpValues(15, v), media::kOk);
    return window_->GrabFramebuffer();
  };
  const int grey = 16, red = 5 * kBarWidth + 16, y = 32;
  media::ProcAmpValues v;
  v.brightness = 100;
  const QImage bright = set(v);
  EXPECT_GT(Pixel(bright, grey, y).g, Pixel(plain, grey, y).g + 60);
  v = {};
  v.brightness = -100;
  EXPECT_LT(Pixel(set(v), grey, y).g, Pixel(plain, grey, y).g - 60);
  v = {};
  v.contrast = 0;
  const QImage flat = set(v);
  EXPECT_LT(Pixel(flat, grey, y).g, 10);  // luma gone: the grey bar goes black
  v = {};
  v.saturation = 0;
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
  v.brightness = 101;
  EXPECT_EQ(window_->SetProcAmpValues(1, v), media::kInvalidArg);
}

TEST_F(VideoWindowTest, ZoomAndProportionsPlaceThePicture) {
  window_->ShowSample(BarFrame(false), 0);
  window_->SetResizerType(4);
  // The right half of the frame (bars 4 to 7) over the whole destination.
  const media::NormalizedRect right{0.5f, 0.0f, 1.0f, 1.0f};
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
  window_->SetVideoPosition(&whole, &full);
  image = window_->GrabFramebuffer();
  EXPECT_EQ(Pixel(image, 320, 90).g, 0);   // black band above
  EXPECT_EQ(Pixel(image, 320, 270).g, 0);  // and below
  EXPECT_NEAR(Pixel(image, 5 * 80 + 40, 180).r, 180, 4);
  const media::NormalizedRect bad{0.6f, 0.0f, 0.5f, 1.0f};
  EXPECT_EQ(window_->SetVideoPosition(&bad, nullptr), media::kInvalidArg);
  EXPECT_EQ(window_->SetVideoPosition(nullptr, nullptr), media::kPointer);
}

TEST_F(VideoWindowTest, LastFrameSurvivesAResize) {
  Rect dest{0, 0, 256, 64};
  window_->SetVideoPosition(nullptr, &dest);
  window_->SetResizerType(6);
  window_->ShowSample(BarFrame(false), 0);
  frame_->resize(800, 400);
  ASSERT_TRUE(WaitFor([&] { return window_->Surface()->width() == 800; }));
  dest = Rect{0, 0, 768, 192};
  window_->SetVideoPosition(nullptr, &dest);
  EXPECT_EQ(window_->RepeatCount(), 1);  // the repaint took the first of the two repeats
  const QImage image = window_->GrabFramebuffer();
  ExpectBars(image, dest, 1, 4, "after resize");
  media::VideoImage native;
  ASSERT_EQ(window_->GetCurrentImage(native), media::kOk);
  EXPECT_EQ(native.width, kFrameWidth);
  EXPECT_EQ(native.height, kFrameHeight);
  EXPECT_EQ(window_->FramesShown(), 1);
}

TEST_F(VideoWindowTest, ShaderThatFailsToCompileFallsBackToTheLinearStretch) {
  window_->Resizer()->sourceHook = [](int slot, const std::string& text) {
    return slot == 3 ? std::string("#version 330 core\nthis does not compile") : text;
  };
  const Rect dest{0, 0, 384, 96};
  window_->SetVideoPosition(nullptr, &dest);
  window_->SetResizerType(6);
  window_->ShowSample(BarFrame(false), 0);
  const QImage image = window_->GrabFramebuffer();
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
  const QImage image = window_->GrabFramebuffer();
  EXPECT_EQ(window_->ContextGeneration(), before + 1);
  ExpectBars(image, dest, 1, 4, "after context loss");
}

// The window behind a renderer filter in a graph, the colour bars shown at dest; counts what
// the graph was told since the last count.
struct BarsInAGraph {
  struct Counts {
    int aborts = 0, changes = 0;
  };
  std::shared_ptr<VideoWindow> shared;
  media::FilterGraph graph;
  dsp::EVRCustom renderer;
  ~BarsInAGraph() { renderer.release(); }
  bool Show(VideoWindow* window, const Rect& dest) {
    shared = std::shared_ptr<VideoWindow>(window, [](VideoWindow*) {});
    if (!renderer.create(&graph, shared)) return false;
    window->SetVideoPosition(nullptr, &dest);
    window->ShowSample(BarFrame(false), 0);
    window->RepaintVideo();
    return true;
  }
  Counts Events() {
    Counts n;
    media::GraphEvent e;
    while (graph.Events().GetEvent(e, std::chrono::milliseconds(0)) == media::kOk) {
      if (e.code == media::event::kErrorAbort) {
        ++n.aborts;
        EXPECT_EQ(static_cast<media::HResult>(e.param1), media::kDisplayDeviceRemoved);
      }
      if (e.code == media::event::kDisplayChanged) {
        ++n.changes;
        EXPECT_EQ(e.param1, 0);
        EXPECT_EQ(e.param2, 0);
      }
    }
    return n;
  }
};

// A context made again after a loss is told to the graph as a display change, once; the first
// context and a show on a sound context tell nothing.
TEST_F(VideoWindowTest, ContextLossSendsADisplayChangeToTheGraph) {
  BarsInAGraph bars;
  const Rect dest{0, 0, 256, 64};
  ASSERT_TRUE(bars.Show(window_.get(), dest));
  EXPECT_EQ(bars.Events().changes, 0);
  window_->SimulateContextLoss();
  window_->RepaintVideo();
  EXPECT_EQ(bars.Events().changes, 1);
  ExpectBars(window_->GrabFramebuffer(), dest, 1, 4, "after the display change");
  window_->RepaintVideo();
  EXPECT_EQ(bars.Events().changes, 0);
  // Lost while a snapshot copies the frame: the same.
  window_->SimulateContextLoss();
  media::VideoImage image;
  EXPECT_EQ(window_->GetCurrentImage(image), media::kOk);
  EXPECT_EQ(bars.Events().changes, 1);
}

TEST_F(VideoWindowTest, ADeviceGoneForGoodAbortsTheGraphOncePerLoss) {
  BarsInAGraph bars;
  const Rect dest{0, 0, 256, 64};
  ASSERT_TRUE(bars.Show(window_.get(), dest));
  bars.Events();
  window_->SimulateDeviceRemoved(true);
  window_->SimulateContextLoss();
  window_->RepaintVideo();
  window_->RepaintVideo();  // still gone: told once
  media::VideoImage image;
  EXPECT_NE(window_->GetCurrentImage(image), media::kOk);
  const BarsInAGraph::Counts gone = bars.Events();
  EXPECT_EQ(gone.aborts, 1);
  EXPECT_EQ(gone.changes, 0);
  // Back again: a display change; a later loss for good is told again.
  window_->SimulateDeviceRemoved(false);
  window_->RepaintVideo();
  const BarsInAGraph::Counts back = bars.Events();
  EXPECT_EQ(back.aborts, 0);
  EXPECT_EQ(back.changes, 1);
  ExpectBars(window_->GrabFramebuffer(), dest, 1, 4, "after the device came back");
  window_->SimulateDeviceRemoved(true);
  window_->SimulateContextLoss();
  window_->RepaintVideo();
  EXPECT_EQ(bars.Events().aborts, 1);
  window_->SimulateDeviceRemoved(false);
}

// A frame with an alpha plane (yuva420p, as VP6 with alpha decodes) made by ffmpeg from RGBA:
// opaque, half and fully transparent quarters over the mixer's black background.
TEST_F(VideoWindowTest, AlphaPlaneIsCompositedOverBlack) {
  const int width = 128, height = 32;
  const auto dir = std::filesystem::temp_directory_path() / ("qvl_alpha_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto rgba = dir / "alpha.rgba", yuva = dir / "alpha.yuv";
  const int alphas[4] = {255, 128, 0, 255};
  {
    std::ofstream out(rgba, std::ios::binary);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const char px[4] = {static_cast<char>(200), static_cast<char>(100), static_cast<char>(40),
                            static_cast<char>(alphas[x * 4 / width])};
        out.write(px, 4);
      }
    }
  }
  int status = -1;
  testing::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgba", "-s",
                       std::to_string(width) + "x" + std::to_string(height), "-i", rgba.string(), "-vf",
                       "scale=out_color_matrix=bt601:out_range=tv", "-pix_fmt", "yuva420p", "-f", "rawvideo", yuva.string()},
                      &status);
  ASSERT_EQ(status, 0);
  const auto bytes = testing::ReadFileBytes(yuva);
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(width * height * 5 / 2));
  const auto sample = PlanarSample(bytes, AV_PIX_FMT_YUVA420P, width, height, false);

  auto expectQuarters = [&](const QImage& image, int scale, const std::string& what) {
    for (int q = 0; q < 4; ++q) {
      const Rgb got = Pixel(image, (q * 32 + 16) * scale, 16 * scale);
      EXPECT_NEAR(got.r, 200 * alphas[q] / 255, 5) << what << " quarter " << q;
      EXPECT_NEAR(got.g, 100 * alphas[q] / 255, 5) << what << " quarter " << q;
      EXPECT_NEAR(got.b, 40 * alphas[q] / 255, 5) << what << " quarter " << q;
    }
  };
  window_->SetResizerType(6);
  for (int scale : {1, 2}) {  // drawn straight in, and converted then scaled
    const Rect dest{0, 0, width * scale, height * scale};
    window_->SetVideoPosition(nullptr, &dest);
    window_->ShowSample(sample, 0);
    expectQuarters(window_->GrabFramebuffer(), scale, "scale " + std::to_string(scale));
  }
  media::VideoImage image;
  ASSERT_EQ(window_->GetCurrentImage(image), media::kOk);
  const QImage native(image.bits.data(), image.width, image.height, QImage::Format_RGB32);
  expectQuarters(native, 1, "snapshot copy");
}

// The engine's renderer: procamp in hundredths, snapshots with the size rule.
TEST_F(VideoWindowTest, RendererProcAmpAndSnapshots) {
  std::shared_ptr<VideoWindow> shared(window_.get(), [](VideoWindow*) {});
  media::FilterGraph graph;
  dsp::EVRCustom renderer;
  dsp::IBaseVideoRenderer::ProcAmpRanges ranges;
  EXPECT_FALSE(renderer.getProcAmpRanges(ranges));
  EXPECT_FALSE(renderer.create(&graph, nullptr));
  ASSERT_TRUE(renderer.create(&graph, shared));
  ASSERT_TRUE(renderer.getProcAmpRanges(ranges));
  EXPECT_EQ(ranges[0], (sl::ProcAmpRange{-10000, 10000, 0, 100}));
  EXPECT_EQ(ranges[1], (sl::ProcAmpRange{0, 1000, 100, 1}));
  EXPECT_EQ(ranges[2], (sl::ProcAmpRange{-18000, 18000, 0, 100}));
  EXPECT_EQ(ranges[3], (sl::ProcAmpRange{0, 1000, 100, 1}));
  dsp::VideoControl control;
  control.procamp = true;
  control.brightness = -50;
  control.contrast = 150;
  control.hue = 30;
  control.saturation = 80;
  ASSERT_TRUE(renderer.setProcAmp(control));
  media::ProcAmpValues v;
  window_->GetProcAmpValues(15, v);
  EXPECT_FLOAT_EQ(v.brightness, -0.5f);
  dsp::VideoControl back;
  ASSERT_TRUE(renderer.getProcAmp(back));
  EXPECT_EQ(back, control);
  control.procamp = false;
  EXPECT_FALSE(renderer.setProcAmp(control));
  window_->SetProcAmpValues(15, media::ProcAmpValues{});

  window_->ShowSample(BarFrame(false, 1280, 720), 0);
  const testing::TempDir dir;
  struct Case {
    int format, width, height;
    bool keepNative;
    const char* ext;
    QSize size;
  };
  const Case cases[] = {{1, 320, 240, true, ".jpg", {1280, 720}},  {1, 320, 240, false, ".jpg", {320, 240}},
                        {2, 0, 240, false, ".png", {1280, 720}},   {0, 640, 360, false, ".bmp", {640, 360}},
                        {3, 1920, 1080, true, ".bmp", {1920, 1080}}};
  int n = 0;
  for (const Case& c : cases) {
    const std::wstring name = dsp::MakeSnapshotFileName(c.format);
    EXPECT_EQ(name.substr(name.size() - 4), std::wstring(c.ext, c.ext + 4));
    const auto path = dir.path() / (std::to_string(n++) + "_" + std::string(name.begin(), name.end()));
    ASSERT_TRUE(renderer.snapshot(qvl::file::FromPath(path), c.format, 90, c.width, c.height, c.keepNative));
    QImageReader reader(QString::fromStdString(path.string()));
    const QImage saved = reader.read();
    ASSERT_FALSE(saved.isNull()) << path;
    EXPECT_EQ(saved.size(), c.size) << path;
    const int x = saved.width() * (5 * kBarWidth + 16) / kFrameWidth;
    EXPECT_NEAR(qRed(saved.pixel(x, saved.height() / 2)), 180, 8) << path;
  }
  renderer.release();
}

TEST(SnapshotFileNameTest, PatternAndExtensions) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 4;
  t.tm_hour = 5;
  t.tm_min = 6;
  t.tm_sec = 7;
  t.tm_isdst = -1;
  const auto when = std::chrono::system_clock::from_time_t(std::mktime(&t)) + std::chrono::milliseconds(89);
  EXPECT_EQ(dsp::MakeSnapshotFileName(1, when), L"20260304_050607_089.jpg");
  EXPECT_EQ(dsp::MakeSnapshotFileName(2, when), L"20260304_050607_089.png");
  EXPECT_EQ(dsp::MakeSnapshotFileName(0, when), L"20260304_050607_089.bmp");
  EXPECT_EQ(dsp::MakeSnapshotFileName(1, when), dsp::MakeSnapshotFileName(1, when));
}

}  // namespace
}  // namespace qvl::video

namespace qvl::video {
namespace {

// The frame widget may go first (the player window closing); the display stays usable and its
// last holder may let it go from an engine thread.
TEST(VideoWindowLifetimeTest, OutlivesItsFrameAndIsDeletedOnTheGuiThread) {
  App();
  auto frame = std::make_unique<QWidget>();
  frame->resize(320, 120);
  frame->show();
  std::shared_ptr<VideoWindow> window = VideoWindow::Create(frame.get());
  ASSERT_TRUE(WaitFor([&] { return window->Surface()->isExposed(); }));
  window->ShowSample(BarFrame(false), 0);
  frame.reset();
  EXPECT_EQ(window->Surface(), nullptr);
  window->ShowSample(BarFrame(false), 0);
  media::VideoImage image;
  EXPECT_EQ(window->GetCurrentImage(image), media::kOk);
  EXPECT_EQ(image.width, kFrameWidth);
  QPointer<QObject> alive(window.get());
  std::thread([held = std::move(window)]() mutable { held.reset(); }).join();
  ASSERT_TRUE(WaitFor([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return alive.isNull();
  }));
}

}  // namespace
}  // namespace qvl::video
