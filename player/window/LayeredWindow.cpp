/*
 * Joins a drawn colour image and a grey mask into one image with per-pixel opacity. Both start
 * black and are drawn on through Colour and Mask. ApplyMask comes last and once per drawing, since
 * it overwrites the colours with scaled ones.
 */
#include "player/window/LayeredWindow.h"

namespace utl {

LayeredWindow::LayeredWindow(int width, int height, const QFont& font) : font_(font) {
  // A size of zero or less leaves both images null, so IsReady and ApplyMask answer false.
  if (width <= 0 || height <= 0) return;
  colour_ = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
  mask_ = QImage(width, height, QImage::Format_RGB32);
  colour_.fill(Qt::black);
  mask_.fill(Qt::black);
}

LayeredWindow::~LayeredWindow() = default;

bool LayeredWindow::IsReady() const { return !colour_.isNull() && !mask_.isNull(); }

int LayeredWindow::MaskLevel(QRgb pixel) {
  const int r = qRed(pixel);
  const int g = qGreen(pixel);
  const int b = qBlue(pixel);
  if (r == g && g == b) return r;
  // The weights add up to 256, so the shift divides by their sum: pure red gives 255 * 77 >> 8 =
  // 76.
  return (r * 77 + g * 150 + b * 29) >> 8;
}

bool LayeredWindow::ApplyMask() {
  if (mask_.isNull() || colour_.isNull() || mask_.size() != colour_.size()) return false;
  for (int y = 0; y < colour_.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(colour_.scanLine(y));
    const auto* grey = reinterpret_cast<const QRgb*>(mask_.constScanLine(y));
    for (int x = 0; x < colour_.width(); ++x) {
      const int a = MaskLevel(grey[x]);
      // Drawing leaves the colour image opaque, so its channels are the plain colours here.
      line[x] = qRgba(qRed(line[x]) * a / 255, qGreen(line[x]) * a / 255, qBlue(line[x]) * a / 255, a);
    }
  }
  return true;
}

}  // namespace utl
