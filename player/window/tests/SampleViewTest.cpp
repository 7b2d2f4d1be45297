/*
 * Renders the status bar and hint samples into images and looks for the configured colours among
 * the pixels. The tests set a look, size the view and then search the result with Has. A look
 * holds red in its low byte while the image holds it in bits 16 to 23, so 0x0000FF is searched for
 * as 0xFFFF0000.
 */
#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <QImage>

#include "platform/ui/tests/QtTestApp.h"
#include "player/window/HintSampleView.h"
#include "player/window/StatusSampleView.h"

namespace sample_view_test {

// Compares the lower 24 bits, so the alpha byte plays no part.
bool Has(const QImage& image, QRgb colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
  return false;
}

TEST(StatusSampleView, BandHeightAndTexts) {
  QtTestApp();
  CStatusSampleView view;
  sl::StatusConfig look;
  look.text = {0x0000FF};
  look.color = {0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00};
  view.SetLook(look);
  EXPECT_EQ(view.BarHeight(), view.GetTextHeight() + 2 * look.marginY);
  view.resize(400, 40);
  const QImage image = view.Render();
  EXPECT_TRUE(Has(image, 0xFF00FF00));  // the band
  EXPECT_TRUE(Has(image, 0xFFFF0000));  // the text
  EXPECT_NE(image.pixel(5, 20) & 0xFFFFFF, 0x00FF00u);  // 10 px of pattern beside the band
}

TEST(HintSampleView, SampleTextAndOpacity) {
  QtTestApp();
  CHintSampleView view;
  // A fixed time makes the expected text exact; this date is a Sunday, hence the 日.
  view.sampleTime = utl::DateTime(boost::gregorian::date(2019, 2, 3), boost::posix_time::time_duration(13, 4, 5));
  sl::HintConfig look;
  look.opaqueEnable = false;
  look.opaqueBack = 255;
  look.color = {0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00};
  view.SetLook(look);
  view.resize(300, 80);
  EXPECT_TRUE(Has(view.Render(), 0xFF00FF00));
  EXPECT_EQ(view.Text(), L"2019年02月03日(日) 13:04:05\r\n12:34:56");
  look.opaqueBack = 0;  // fully transparent: only the pattern is left
  view.SetLook(look);
  EXPECT_FALSE(Has(view.Render(), 0xFF00FF00));
}

}  // namespace
