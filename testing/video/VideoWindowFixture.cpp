#include "testing/video/VideoWindowFixture.h"

#include <QWindow>

namespace qvl::testing {

QApplication& App() {
  static int argc = 1;
  static char name[] = "qvl_video_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

void VideoWindowFixture::SetUp() {
  App();
  frame_ = std::make_unique<QWidget>();
  frame_->resize(640, 360);
  frame_->show();
  window_ = std::make_unique<video::VideoWindow>(frame_.get());
  window_->SetAspectRatioMode(0);  // as the engine sets it
  // The GL's own passes even on the software GL the tests run on; the CPU scaling taken there
  // by default has tests of its own.
  window_->SetScaling(video::VideoWindow::Scaling::Gpu);
  ASSERT_TRUE(ServeEventsUntil([&] { return window_->Surface()->isExposed(); }));
}

void VideoWindowFixture::TearDown() {
  window_.reset();
  frame_.reset();
}

void VideoWindowFixture::ExpectBars(const QImage& image, const media::Rect& dest, std::uint32_t range, int tolerance,
                                    const std::string& what, int frameWidth) {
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

}  // namespace qvl::testing
