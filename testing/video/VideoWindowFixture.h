#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include "platform/media/MediaType.h"
#include "platform/video/VideoWindow.h"
#include "testing/qt/ServeEventsUntil.h"
#include "testing/video/BarFrame.h"

namespace qvl::testing {

// The one application object of a GL test process.
QApplication& App();

// A video window in a shown 640 x 360 frame, exposed before the test starts.
class VideoWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Checks the bar centres of the picture drawn at dest (scale: destination pixels per frame pixel).
  void ExpectBars(const QImage& image, const media::Rect& dest, std::uint32_t range, int tolerance,
                  const std::string& what, int frameWidth = kFrameWidth);

  std::unique_ptr<QWidget> frame_;
  std::unique_ptr<video::VideoWindow> window_;
};

}  // namespace qvl::testing
