/*
 * Renders a swatch button into an off-screen image and counts exact pixel colours to check its
 * fill and caption, enabled and disabled. The chooser test replaces the user's choice with a hook
 * that records the starting colour and returns an answer. Widgets need an application object, so
 * QtTestApp() runs before a button is built.
 */
#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include "platform/ui/tests/QtTestApp.h"
#include "recorder/dialogs/ColorButton.h"
#include "recorder/dialogs/ColorChooser.h"

namespace {

QImage Render(CColorButton& button) {
  button.resize(80, 30);
  QImage image(button.size(), QImage::Format_RGB32);
  button.render(&image);
  return image;
}

// Both sides are masked to 24 bits, so the alpha byte of a QRgb does not affect the match. Blended
// edge pixels of a letter are not counted.
int CountColour(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  return count;
}

TEST(ColorButton, ColourValuesAreWindowsOrdered) {
  // The low byte is red: 0x00336699 splits into red 0x99, green 0x66 and blue 0x33.
  EXPECT_EQ(ToQColor(0x00336699), QColor(0x99, 0x66, 0x33));
  EXPECT_EQ(ToColorRef(QColor(0x12, 0x34, 0x56)), 0x00563412u);
  QtTestApp();
  CColorButton button;
  EXPECT_EQ(button.textColor, 0x000000u);
  EXPECT_EQ(button.fillColor, 0xC8C8C8u);
  EXPECT_EQ(button.disabledTextColor, 0xFFFFFFu);
}

TEST(ColorButton, SwatchShowsItsFillEnabledOrNot) {
  QtTestApp();
  CColorButton button;
  button.fillColor = 0x0000FF;  // red
  for (const bool enabled : {true, false}) {
    button.setEnabled(enabled);
    const QImage image = Render(button);
    EXPECT_EQ(QColor(image.pixel(40, 15)), QColor(255, 0, 0));
    // The edge is drawn over the border pixels.
    EXPECT_NE(QColor(image.pixel(0, 0)), QColor(255, 0, 0));
    // The image has 80 * 30 = 2400 pixels, so asking for more than 1400 leaves room for the edge.
    EXPECT_GT(CountColour(image, qRgb(255, 0, 0)), 70 * 20);
  }
}

TEST(ColorButton, DisabledSampleDrawsItsCaptionInTheDisabledColour) {
  QtTestApp();
  CColorButton button(QStringLiteral("ABC"));
  button.fillColor = 0x000000;
  button.textColor = 0x00FF00;          // green
  button.disabledTextColor = 0xFF0000;  // blue
  const QImage enabled = Render(button);
  EXPECT_GT(CountColour(enabled, qRgb(0, 255, 0)), 0);
  EXPECT_EQ(CountColour(enabled, qRgb(0, 0, 255)), 0);
  button.setEnabled(false);
  const QImage disabled = Render(button);
  EXPECT_GT(CountColour(disabled, qRgb(0, 0, 255)), 0);
  button.disabledTextColor = button.textColor;  // the YP page's sample keeps its colours
  const QImage same = Render(button);
  EXPECT_GT(CountColour(same, qRgb(0, 255, 0)), 0);
  EXPECT_EQ(CountColour(same, qRgb(0, 0, 255)), 0);
}

TEST(ColorChooser, StartsOnTheCurrentColourAndGivesTheChoice) {
  QtTestApp();
  std::vector<qvl::COLORREF> startedOn;
  SetColorChooserHook([&](qvl::COLORREF current) -> std::optional<qvl::COLORREF> {
    startedOn.push_back(current);
    // The colour is recorded first, so a size of 1 means the first call; the second call cancels.
    if (startedOn.size() == 1) return 0x00112233;
    return std::nullopt;
  });
  CColorButton button;
  button.fillColor = 0x00ABCDEF;
  if (const auto chosen = ChooseColor(&button, button.fillColor)) button.fillColor = *chosen;
  EXPECT_EQ(button.fillColor, 0x00112233u);
  if (const auto chosen = ChooseColor(&button, button.fillColor)) button.fillColor = *chosen;
  EXPECT_EQ(button.fillColor, 0x00112233u);  // cancelled
  // The hook refers to the local startedOn, so it is removed before that vector goes away.
  SetColorChooserHook(nullptr);
  EXPECT_EQ(startedOn, (std::vector<qvl::COLORREF>{0x00ABCDEF, 0x00112233}));
}

}  // namespace
