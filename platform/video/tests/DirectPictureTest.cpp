#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "platform/video/VideoWindow.h"
#include "testing/video/VideoWindowFixture.h"

namespace qvl::video {
namespace {

using media::Rect;
using testing::BarFrame;
using testing::kBars;
using testing::kBarWidth;
using testing::kFrameHeight;
using testing::kFrameWidth;
using testing::Pixel;
using testing::ServeEventsUntil;
using DirectPictureTest = testing::VideoWindowFixture;

// A frame of one grey level (yuv420p, studio range).
media::SamplePtr GreyFrame(std::uint8_t luma) {
  const std::size_t lumaSize = kFrameWidth * kFrameHeight;
  std::vector<std::uint8_t> bytes(lumaSize + lumaSize / 2, 128);
  std::fill_n(bytes.begin(), lumaSize, luma);
  return testing::PlanarSample(bytes, AV_PIX_FMT_YUV420P, kFrameWidth, kFrameHeight, false);
}

// One pixel of the screen at (x, y) of the frame widget.
testing::Rgb OnScreen(const QWidget& frame, int x, int y) {
  const QPoint at = frame.mapToGlobal(QPoint(x, y));
  const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage();
  return Pixel(screen.convertToFormat(QImage::Format_RGB32), 0, 0);
}

// Where the picture is made on the CPU, a show from the scheduler's thread puts it on the
// window from that thread: it is on the screen while the GUI thread has not run its event loop
// (here it waits for that thread), with black around it; a frame handed over ahead is not on
// the screen before its show; a repaint by the GUI thread shows the same frame.
TEST_F(DirectPictureTest, AShowFromAnotherThreadReachesTheScreenWithoutTheGuiThread) {
  window_->SetScaling(VideoWindow::Scaling::Cpu);
  const Rect dest{20, 10, 20 + kFrameWidth, 10 + kFrameHeight};
  window_->SetVideoPosition(nullptr, &dest);
  auto onScreen = [&](int x, int y) { return OnScreen(*frame_, x, y); };
  const int barX = dest.left + kBarWidth / 2, midY = (dest.top + dest.bottom) / 2;
  window_->ShowSample(BarFrame(false), 0);  // the GUI thread's first draw makes the device
  ASSERT_TRUE(ServeEventsUntil([&] { return onScreen(barX, midY).r > 150; }));
  const int shown = window_->FramesShown();

  auto fromAnotherThread = [&](const auto& step) { std::thread(step).join(); };
  fromAnotherThread([&] { window_->ShowSample(GreyFrame(235), 0); });
  EXPECT_GT(onScreen(barX, midY).r, 240) << "white, put there by that thread";
  EXPECT_GT(onScreen(dest.left + kBarWidth * 7 + 8, midY).b, 240);
  EXPECT_LT(onScreen(dest.left - 5, midY).g, 16) << "black around the picture";
  EXPECT_LT(onScreen(dest.right + 5, midY).g, 16);
  EXPECT_LT(onScreen(barX, dest.bottom + 5).g, 16);
  EXPECT_EQ(window_->FramesShown(), shown + 1);
  EXPECT_TRUE(window_->ScaledOnCpu());

  const auto bars = BarFrame(false);
  fromAnotherThread([&] { window_->PrepareSample(bars); });
  EXPECT_GT(onScreen(barX, midY).r, 240) << "handed over ahead, not yet shown";
  fromAnotherThread([&] { window_->ShowSample(bars, 0); });
  const testing::Rgb third = onScreen(dest.left + kBarWidth * 2 + kBarWidth / 2, midY);
  EXPECT_NEAR(third.r, kBars[2].r, 8);
  EXPECT_NEAR(third.g, kBars[2].g, 8);
  EXPECT_GT(window_->PresentLead(), 0);

  // The GUI thread's own draw of the held frame: the same picture.
  const QImage image = window_->GrabFramebuffer();
  EXPECT_NEAR(Pixel(image, dest.left + kBarWidth * 2 + kBarWidth / 2, midY).g, kBars[2].g, 8);
  window_->RepaintVideo();
  EXPECT_TRUE(ServeEventsUntil([&] { return std::abs(onScreen(barX, midY).r - kBars[0].r) <= 8; }));
}

// The GUI thread's own draws of a picture made on the CPU put it on the window the same way,
// with no GL pass (on a software GL the first one would keep its shader compiler resident): a
// frame come before its place (black until it is placed), a show, a repaint after a resize, a
// frame drawn ahead and shown. A grab and an image taken still draw through the GL.
TEST_F(DirectPictureTest, TheGuiThreadPutsThePictureWithoutAGlPass) {
  window_->SetScaling(VideoWindow::Scaling::Cpu);
  auto grey = [&](int x, int y) { return OnScreen(*frame_, x, y).g; };
  window_->ShowSample(GreyFrame(235), 0);
  EXPECT_LT(grey(100, 30), 16) << "no place yet";

  const Rect dest{20, 10, 20 + kFrameWidth, 10 + kFrameHeight};
  window_->SetVideoPosition(nullptr, &dest);
  const int midY = (dest.top + dest.bottom) / 2;
  EXPECT_TRUE(ServeEventsUntil([&] { return grey(dest.left + 8, midY) > 240; })) << "shown once placed";
  window_->ShowSample(BarFrame(false), 0);
  EXPECT_TRUE(ServeEventsUntil([&] { return std::abs(grey(dest.left + kBarWidth * 3 + 8, midY) - kBars[3].g) <= 8; }));
  EXPECT_LT(grey(dest.left - 5, midY), 16);

  frame_->resize(480, 300);
  const Rect wide{0, 100, kFrameWidth * 3 / 2, 100 + kFrameHeight * 3 / 2};
  window_->SetVideoPosition(nullptr, &wide);
  EXPECT_TRUE(ServeEventsUntil([&] { return std::abs(grey((kBarWidth * 6 + 16) * 3 / 2, 148) - kBars[6].g) <= 8; })) << "repainted at the new place";
  EXPECT_LT(grey(100, 60), 16);

  const auto white = GreyFrame(235);
  window_->PrepareSample(white);
  window_->ShowSample(white, 0);
  EXPECT_TRUE(ServeEventsUntil([&] { return grey((kBarWidth * 6 + 16) * 3 / 2, 148) > 240; })) << "drawn ahead, then shown";
  EXPECT_TRUE(window_->ScaledOnCpu());
  EXPECT_EQ(window_->GlPictures(), 0);

  EXPECT_GT(Pixel(window_->GrabFramebuffer(), 30, 150).g, 240);
  EXPECT_EQ(window_->GlPictures(), 1);
  media::VideoImage image;
  EXPECT_EQ(window_->GetCurrentImage(image), media::kOk);
  EXPECT_EQ(window_->GlPictures(), 2);
}

// Scaled by the GL, a show from another thread still goes through the GUI thread.
TEST_F(DirectPictureTest, ScaledByTheGlAShowWaitsForTheGuiThread) {
  window_->SetScaling(VideoWindow::Scaling::Gpu);
  const Rect dest{0, 0, kFrameWidth, kFrameHeight};
  window_->SetVideoPosition(nullptr, &dest);
  window_->ShowSample(BarFrame(false), 0);
  const int shown = window_->FramesShown();
  std::thread([&] { window_->ShowSample(GreyFrame(235), 0); }).join();
  EXPECT_EQ(window_->FramesShown(), shown) << "posted to the GUI thread";
  EXPECT_TRUE(ServeEventsUntil([&] { return window_->FramesShown() == shown + 1; }));
  EXPECT_FALSE(window_->ScaledOnCpu());
  EXPECT_GE(window_->GlPictures(), 2);
}

// A show for playback from the scheduler's thread asks, right before its frame would go on the
// screen, whether the frame is still due: one whose time passed on its way there (behind a busy
// server, or posted to a GUI thread that took it up late) stays off the screen and is counted,
// and the next one due goes on. Both ways: put from that thread, and drawn by the GL on the GUI
// thread.
TEST_F(DirectPictureTest, AFrameWhoseTimePassedOnItsWayToTheScreenIsLeftOut) {
  for (const auto scaling : {VideoWindow::Scaling::Cpu, VideoWindow::Scaling::Gpu}) {
    window_->SetScaling(scaling);
    const Rect dest{20, 10, 20 + kFrameWidth, 10 + kFrameHeight};
    window_->SetVideoPosition(nullptr, &dest);
    const int x = dest.left + kBarWidth / 2, y = (dest.top + dest.bottom) / 2;
    auto grey = [&] { return OnScreen(*frame_, x, y).g; };
    window_->ShowSample(GreyFrame(16), 0);
    ASSERT_TRUE(ServeEventsUntil([&] { return grey() < 30; }));
    const int shown = window_->FramesShown(), late = window_->FramesLate();

    std::atomic<int> asked{0};
    auto answer = [&asked](bool due) {
      return media::StillDue([&asked, due] {
        ++asked;
        return due;
      });
    };
    std::thread([&] { window_->ShowTimedSample(GreyFrame(235), 0, answer(false)); }).join();
    ASSERT_TRUE(ServeEventsUntil([&] { return asked == 1; }));
    EXPECT_LT(grey(), 30) << "the late frame stays off the screen";
    EXPECT_EQ(window_->FramesShown(), shown);
    EXPECT_EQ(window_->FramesLate(), late + 1);

    std::thread([&] { window_->ShowTimedSample(GreyFrame(126), 0, answer(true)); }).join();
    EXPECT_TRUE(ServeEventsUntil([&] { return std::abs(grey() - 128) < 12; })) << "the next one due goes on";
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(window_->FramesShown(), shown + 1);
    EXPECT_EQ(window_->FramesLate(), late + 1);
  }
}

}  // namespace
}  // namespace qvl::video
