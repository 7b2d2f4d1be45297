/*
 * Paints with the drawing helpers into small in-memory images and reads single pixels back. The
 * chosen pixels lie on borders, splits and corners, where an error of one pixel or a changed
 * painting order shows. The painter's scope closes before the pixels are read, so the drawing is
 * finished by then.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "player/window/Drawing.h"
#include "platform/ui/tests/QtTestApp.h"

namespace drawing_test {

// Expected colours go through ToQColor, so they don't depend on the byte order of a COLORREF. The
// result is opaque, as are the pixels of a Format_RGB32 image, so whole values can be compared.
QRgb Rgb(qvl::COLORREF c) { return utl::ToQColor(c).rgb(); }

// The magenta ground is no colour the helpers are given here, so a pixel that still has it was not
// painted.
QImage Blank(int w, int h) {
  QtTestApp();
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::magenta);
  return image;
}

TEST(Drawing, FrameCornersFollowTheEdgeOrder) {
  QImage image = Blank(20, 10);
  {
    QPainter painter(&image);
    // The last four colours are the left, top, right and bottom edges, in that order.
    utl::FillRectWithFrame(painter, {0, 0, 20, 10}, 0x111111, 0x222222, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF);
  }
  EXPECT_EQ(image.pixel(0, 0), Rgb(0x00FF00));   // top covers left
  EXPECT_EQ(image.pixel(19, 0), Rgb(0x00FF00));  // top covers right
  EXPECT_EQ(image.pixel(0, 9), Rgb(0x0000FF));   // left covers bottom
  EXPECT_EQ(image.pixel(19, 9), Rgb(0xFF0000));  // right covers bottom
  EXPECT_EQ(image.pixel(10, 9), Rgb(0x00FFFF));
}

TEST(Drawing, GradientEndsOnItsFirstAndLastRows) {
  QImage image = Blank(4, 10);
  {
    QPainter painter(&image);
    utl::GradientFillV(painter, {0, 0, 4, 10}, 0x000000, 0xF0F0F0);
  }
  EXPECT_EQ(image.pixel(1, 0), Rgb(0x000000));
  EXPECT_EQ(image.pixel(1, 9), Rgb(0xF0F0F0));
  // Rows 4 and 5 must differ, so a fill in two flat halves split elsewhere would fail.
  EXPECT_LT(qRed(image.pixel(1, 4)), qRed(image.pixel(1, 5)));
}

TEST(Drawing, BottomLineBand) {
  QImage image = Blank(8, 6);
  {
    QPainter painter(&image);
    // With both fill colours equal, a row between the two lines has one exact value.
    utl::FillRectWithBottomLine(painter, {0, 0, 8, 6}, 0x303030, 0x303030, 0x0000FF, 0x00FF00);
  }
  EXPECT_EQ(image.pixel(3, 0), Rgb(0x0000FF));
  EXPECT_EQ(image.pixel(3, 5), Rgb(0x00FF00));
  EXPECT_EQ(image.pixel(3, 3), Rgb(0x303030));
}

// By index: 0 and 1 fill the played part, 2 and 3 the rest, 4 and 5 the knob; 6 and 7 are the top
// lines of played part and rest, 8 and 9 their bottom lines.
const std::array<qvl::COLORREF, 10> kBar{0x000010, 0x000010, 0x000020, 0x000020, 0x000030,
                                         0x000030, 0x000040, 0x000050, 0x000060, 0x000070};

TEST(Drawing, ProgressBarSplitAndKnob) {
  QImage image = Blank(40, 8);
  {
    QPainter painter(&image);
    // A split at 20 and a knob 4 wide put the knob on columns 16 to 19.
    utl::DrawProgressBar(painter, {0, 0, 40, 8}, 20, 4, kBar);
  }
  EXPECT_EQ(image.pixel(5, 4), Rgb(0x000010));   // played
  EXPECT_EQ(image.pixel(17, 4), Rgb(0x000030));  // knob left of the split
  EXPECT_EQ(image.pixel(20, 4), Rgb(0x000020));  // rest
  EXPECT_EQ(image.pixel(5, 0), Rgb(0x000040));
  EXPECT_EQ(image.pixel(20, 0), Rgb(0x000050));  // the rest's top line starts at the split
  EXPECT_EQ(image.pixel(5, 7), Rgb(0x000060));
  EXPECT_EQ(image.pixel(20, 7), Rgb(0x000070));
}

TEST(Drawing, ProgressBarFullAndEmpty) {
  QImage full = Blank(40, 8);
  QImage empty = Blank(40, 8);
  {
    QPainter painter(&full);
    utl::DrawProgressBar(painter, {0, 0, 40, 8}, 40, 4, kBar);
    QPainter other(&empty);
    // A split at 0 would put the knob on columns -4 to -1.
    utl::DrawProgressBar(other, {0, 0, 40, 8}, 0, 4, kBar);
  }
  EXPECT_EQ(full.pixel(35, 4), Rgb(0x000010));
  EXPECT_EQ(full.pixel(36, 4), Rgb(0x000030));  // knob flush with the right edge
  EXPECT_EQ(full.pixel(39, 4), Rgb(0x000030));
  EXPECT_EQ(empty.pixel(0, 4), Rgb(0x000020));  // the knob lies outside
}

TEST(Drawing, VolumeSliderHalfSize) {
  struct Case {
    int height, d;
  } cases[] = {{16, 3}, {40, 5}};
  for (const auto& c : cases) {
    QImage image = Blank(60, c.height);
    {
      QPainter painter(&image);
      utl::DrawVolumeSlider(painter, {10, 0, 50, c.height}, 20);
    }
    // Height 16 gives y0 = 8: the track's edge is at row 5, row 4 is untouched and the knob's top
    // is at row 2. Height 40 gives 20, 15, 14 and 10.
    const int y0 = c.height / 2;
    EXPECT_EQ(image.pixel(9, y0 - c.d), Rgb(0));  // track edge
    EXPECT_EQ(image.pixel(9, y0 - c.d - 1), qRgb(255, 0, 255));
    EXPECT_EQ(image.pixel(15, y0), Rgb(0xFFFFFF));  // level left of the knob
    EXPECT_EQ(image.pixel(45, y0), Rgb(0x7F7F7F));  // rest of the track
    EXPECT_EQ(image.pixel(30, y0 - 2 * c.d), Rgb(0));  // knob box top edge
  }
}

}  // namespace
