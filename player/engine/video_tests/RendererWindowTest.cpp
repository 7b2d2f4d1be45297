/*
 * Checks the renderer against a real video window, then the snapshot file names on their own. The
 * first tests simulate a lost context or a removed device and read from the graph's event queue
 * what the renderer passed on. The others send picture settings through the renderer and read them
 * back, save snapshots and load them again. The tests call the window directly and never run the
 * graph.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>

#include <QImage>
#include <QImageReader>

#include "platform/file/PathText.h"
#include "platform/media/EventCodes.h"
#include "platform/media/FilterGraph.h"
#include "platform/video/VideoWindow.h"
#include "player/engine/EVRCustom.h"
#include "player/engine/SnapshotFileName.h"
#include "testing/main/TempDir.h"
#include "testing/video/VideoWindowFixture.h"

// The engine's renderer drawing into the platform's video window.
namespace dsp {
namespace {

using qvl::media::Rect;
using qvl::testing::BarFrame;
using qvl::testing::kBarWidth;
using qvl::testing::kFrameWidth;
using qvl::video::VideoWindow;
using RendererWindowTest = qvl::testing::VideoWindowFixture;

// The window behind a renderer filter in a graph, the colour bars shown at dest; counts what
// the graph was told since the last count.
struct BarsInAGraph {
  struct Counts {
    int aborts = 0, changes = 0;
  };
  // Members are destroyed from the last to the first, so the graph and the shared window are still
  // alive when the destructor releases the renderer.
  std::shared_ptr<VideoWindow> shared;
  qvl::media::FilterGraph graph;
  EVRCustom renderer;
  ~BarsInAGraph() { renderer.release(); }
  bool Show(VideoWindow* window, const Rect& dest) {
    // The deleter does nothing because the fixture owns the window; a normal shared_ptr would
    // delete it a second time.
    shared = std::shared_ptr<VideoWindow>(window, [](VideoWindow*) {});
    if (!renderer.create(&graph, shared)) return false;
    window->SetVideoPosition(nullptr, &dest);
    window->ShowSample(BarFrame(false), 0);
    window->RepaintVideo();
    return true;
  }
  // Takes everything out of the queue, events of other codes too, so two calls in a row never
  // count the same event twice. The parameters of each counted event are checked here for all
  // callers.
  Counts Events() {
    Counts n;
    qvl::media::GraphEvent e;
    while (graph.Events().GetEvent(e, std::chrono::milliseconds(0)) == qvl::media::kOk) {
      if (e.code == qvl::media::event::kErrorAbort) {
        ++n.aborts;
        EXPECT_EQ(static_cast<qvl::media::HResult>(e.param1), qvl::media::kDisplayDeviceRemoved);
      }
      if (e.code == qvl::media::event::kDisplayChanged) {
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
TEST_F(RendererWindowTest, ContextLossSendsADisplayChangeToTheGraph) {
  BarsInAGraph bars;
  const Rect dest{0, 0, 256, 64};
  ASSERT_TRUE(bars.Show(window_.get(), dest));
  EXPECT_EQ(bars.Events().changes, 0);
  window_->SimulateContextLoss();
  window_->RepaintVideo();
  EXPECT_EQ(bars.Events().changes, 1);
  // No new sample was shown after the loss, so the bars must come from the frame the window
  // already had.
  ExpectBars(window_->GrabFramebuffer(), dest, 1, 4, "after the display change");
  window_->RepaintVideo();
  EXPECT_EQ(bars.Events().changes, 0);
  // Lost while a snapshot copies the frame: the same.
  window_->SimulateContextLoss();
  qvl::media::VideoImage image;
  // There is no repaint in between: the snapshot itself has to find the loss and make the context
  // again.
  EXPECT_EQ(window_->GetCurrentImage(image), qvl::media::kOk);
  EXPECT_EQ(bars.Events().changes, 1);
}

TEST_F(RendererWindowTest, ADeviceGoneForGoodAbortsTheGraphOncePerLoss) {
  BarsInAGraph bars;
  const Rect dest{0, 0, 256, 64};
  ASSERT_TRUE(bars.Show(window_.get(), dest));
  // Drops what the first show may have raised, so that the counts below start from zero.
  bars.Events();
  // Set before the loss, so that the repaint that finds the context gone cannot make a new one.
  window_->SimulateDeviceRemoved(true);
  window_->SimulateContextLoss();
  window_->RepaintVideo();
  window_->RepaintVideo();  // still gone: told once
  qvl::media::VideoImage image;
  // A third try on the same loss, which fails but must not add to the single abort counted below.
  EXPECT_NE(window_->GetCurrentImage(image), qvl::media::kOk);
  const BarsInAGraph::Counts gone = bars.Events();
  EXPECT_EQ(gone.aborts, 1);
  EXPECT_EQ(gone.changes, 0);
  // Back again: a display change; a later loss for good is told again.
  window_->SimulateDeviceRemoved(false);
  // No second loss is simulated; this repaint alone has to find the device back and draw again.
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

// The engine's renderer: procamp in hundredths, snapshots with the size rule.
TEST_F(RendererWindowTest, RendererProcAmpAndSnapshots) {
  std::shared_ptr<VideoWindow> shared(window_.get(), [](VideoWindow*) {});
  qvl::media::FilterGraph graph;
  EVRCustom renderer;
  IBaseVideoRenderer::ProcAmpRanges ranges;
  // There are no ranges before a create has succeeded. The refused create with a null display must
  // leave the renderer fit for the next one.
  EXPECT_FALSE(renderer.getProcAmpRanges(ranges));
  EXPECT_FALSE(renderer.create(&graph, nullptr));
  ASSERT_TRUE(renderer.create(&graph, shared));
  ASSERT_TRUE(renderer.getProcAmpRanges(ranges));
  // The window's values times 100: brightness runs from -100 to 100 in steps of 1, contrast from 0
  // to 10 in steps of 0.01 with 1 as default.
  EXPECT_EQ(ranges[0], (sl::ProcAmpRange{-10000, 10000, 0, 100}));
  EXPECT_EQ(ranges[1], (sl::ProcAmpRange{0, 1000, 100, 1}));
  EXPECT_EQ(ranges[2], (sl::ProcAmpRange{-18000, 18000, 0, 100}));
  EXPECT_EQ(ranges[3], (sl::ProcAmpRange{0, 1000, 100, 1}));
  VideoControl control;
  control.procamp = true;
  control.brightness = -50;
  control.contrast = 150;
  control.hue = 30;
  control.saturation = 80;
  ASSERT_TRUE(renderer.setProcAmp(control));
  qvl::media::ProcAmpValues v;
  window_->GetProcAmpValues(15, v);
  // -50 hundredths reach the window as -0.5.
  EXPECT_FLOAT_EQ(v.brightness, -0.5f);
  VideoControl back;
  ASSERT_TRUE(renderer.getProcAmp(back));
  EXPECT_EQ(back, control);
  // With procamp off the call is refused, even though the values are the ones just accepted.
  control.procamp = false;
  EXPECT_FALSE(renderer.setProcAmp(control));
  // Replaces the adjustment at the window itself, since the red level checked in the saved
  // pictures would otherwise be changed by it.
  window_->SetProcAmpValues(15, qvl::media::ProcAmpValues{});

  window_->ShowSample(BarFrame(false, 1280, 720), 0);
  const qvl::testing::TempDir dir;
  struct Case {
    int format, width, height;
    bool keepNative;
    const char* ext;
    QSize size;
  };
  // The frame is 1280x720. With keepNative, 320x240 gives way to the frame's size but the larger
  // 1920x1080 is used as asked; without it the asked size is used, unless the width is 0, which
  // gives the frame's size. Format 3 is saved as .bmp, like 0.
  const Case cases[] = {{1, 320, 240, true, ".jpg", {1280, 720}},  {1, 320, 240, false, ".jpg", {320, 240}},
                        {2, 0, 240, false, ".png", {1280, 720}},   {0, 640, 360, false, ".bmp", {640, 360}},
                        {3, 1920, 1080, true, ".bmp", {1920, 1080}}};
  int n = 0;
  for (const Case& c : cases) {
    const std::wstring name = MakeSnapshotFileName(c.format);
    EXPECT_EQ(name.substr(name.size() - 4), std::wstring(c.ext, c.ext + 4));
    // The number in front keeps the files apart, as two names made within the same millisecond
    // with the same extension would be equal.
    const auto path = dir.path() / (std::to_string(n++) + "_" + std::string(name.begin(), name.end()));
    ASSERT_TRUE(renderer.snapshot(qvl::file::FromPath(path), c.format, 90, c.width, c.height, c.keepNative));
    QImageReader reader(QString::fromStdString(path.string()));
    const QImage saved = reader.read();
    ASSERT_FALSE(saved.isNull()) << path;
    EXPECT_EQ(saved.size(), c.size) << path;
    // A point 16 pixels into the sixth bar, scaled to the saved width. It multiplies before it
    // divides, since a picture narrower than kFrameWidth would otherwise give a factor of 0. The
    // tolerance of 8 leaves room for scaling and JPEG loss.
    const int x = saved.width() * (5 * kBarWidth + 16) / kFrameWidth;
    EXPECT_NEAR(qRed(saved.pixel(x, saved.height() / 2)), 180, 8) << path;
  }
  renderer.release();
}

// Every graph draws through the one window: the next graph's renderer starts the picture from
// the mixer's own values, not from the adjustment the graph before it left there.
TEST_F(RendererWindowTest, TheNextGraphsRendererStartsFromTheMixersOwnValues) {
  std::shared_ptr<VideoWindow> shared(window_.get(), [](VideoWindow*) {});
  qvl::media::FilterGraph first, next;
  EVRCustom before, after;
  ASSERT_TRUE(before.create(&first, shared));
  VideoControl adjusted;
  adjusted.procamp = true;
  adjusted.brightness = 2000;
  adjusted.contrast = 150;
  adjusted.hue = 30;
  adjusted.saturation = 80;
  ASSERT_TRUE(before.setProcAmp(adjusted));
  before.release();
  ASSERT_TRUE(after.create(&next, shared));
  // Read with no setProcAmp on the new renderer, so 2000, 150, 30 or 80 here would be left over
  // from the first graph.
  VideoControl shown;
  ASSERT_TRUE(after.getProcAmp(shown));
  EXPECT_EQ(shown.brightness, 0);
  EXPECT_EQ(shown.contrast, 100);
  EXPECT_EQ(shown.hue, 0);
  EXPECT_EQ(shown.saturation, 100);
  after.release();
}

TEST(SnapshotFileNameTest, PatternAndExtensions) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so month 2 is March and appears as 03 in the
  // name.
  t.tm_year = 2026 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 4;
  t.tm_hour = 5;
  t.tm_min = 6;
  t.tm_sec = 7;
  // Lets mktime work out whether summer time applies; a fixed 0 could shift the hour in some time
  // zones.
  t.tm_isdst = -1;
  // time_t holds whole seconds, so the milliseconds are added afterwards; 89 must be padded to
  // 089.
  const auto when = std::chrono::system_clock::from_time_t(std::mktime(&t)) + std::chrono::milliseconds(89);
  EXPECT_EQ(MakeSnapshotFileName(1, when), L"20260304_050607_089.jpg");
  EXPECT_EQ(MakeSnapshotFileName(2, when), L"20260304_050607_089.png");
  EXPECT_EQ(MakeSnapshotFileName(0, when), L"20260304_050607_089.bmp");
  EXPECT_EQ(MakeSnapshotFileName(1, when), MakeSnapshotFileName(1, when));
}

}  // namespace
}  // namespace dsp
