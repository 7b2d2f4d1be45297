#pragma once

#include <QFont>
#include <QImage>

namespace utl {

// Two images of one size for a window whose text and background have their own opacities: the
// colour image, and a grey mask whose level becomes each pixel's opacity.
class LayeredWindow {
public:
  LayeredWindow(int width, int height, const QFont& font);
  virtual ~LayeredWindow();

  bool IsReady() const;
  // The mask's grey (luminance when a pixel is not grey) becomes the colour image's alpha, the
  // colours premultiplied by it; false when the mask is missing or of another size.
  bool ApplyMask();

  QImage& Colour() { return colour_; }
  QImage& Mask() { return mask_; }
  const QImage& Image() const { return colour_; }
  const QFont& Font() const { return font_; }

  // The grey of a mask pixel.
  static int MaskLevel(QRgb pixel);

private:
  QImage colour_;
  QImage mask_;
  QFont font_;
};

}  // namespace utl
