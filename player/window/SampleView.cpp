/*
 * Paints a checked background and lets the derived preview draw over it. Widget painting and
 * Render both go through PaintAll, so the image and the screen get the same drawing.
 */
#include "player/window/SampleView.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "common/xml/ScreenMetrics.h"
#include "player/window/BarFont.h"

namespace {

// A checked pattern, so the previews' opacity shows against something.
QBrush MakePattern() {
  QPixmap tile(16, 16);
  tile.fill(QColor(0xE0, 0xE0, 0xE0));
  QPainter painter(&tile);
  painter.fillRect(0, 0, 8, 8, QColor(0xA0, 0xA0, 0xA0));
  painter.fillRect(8, 8, 8, 8, QColor(0xA0, 0xA0, 0xA0));
  return QBrush(tile);
}

}  // namespace

CSampleView::CSampleView(QWidget* parent) : QWidget(parent), pattern_(MakePattern()) {
  // Qt does not clear the widget before painting, so PaintAll has to fill the whole rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);
  MakeFonts(sl::MakeLogFont(L"MS UI Gothic", 9));
}

void CSampleView::MakeFonts(const qvl::LOGFONTW& font) {
  logFont_ = font;
  // The other three fonts derive from this one, so family and size change together.
  normal_ = utl::FontFromLogFont(font);
  underline_ = normal_;
  underline_.setUnderline(true);
  bold_ = normal_;
  bold_.setWeight(QFont::Bold);
  boldUnderline_ = bold_;
  boldUnderline_.setUnderline(true);
}

void CSampleView::SetSampleFont(const qvl::LOGFONTW& font) {
  MakeFonts(font);
  textHeight_ = utl::GetFontLineHeight(normal_);
}

void CSampleView::PaintAll(QPainter& painter) {
  painter.fillRect(rect(), pattern_);
  // Set before DrawSample, which may measure text with the painter's font.
  painter.setFont(normal_);
  DrawSample(painter, rect());
}

QImage CSampleView::Render() {
  QImage image(size(), QImage::Format_RGB32);
  QPainter painter(&image);
  PaintAll(painter);
  return image;
}

void CSampleView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintAll(painter);
}
