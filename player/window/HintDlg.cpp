/*
 * Draws a text popup that takes no keyboard focus. SetText measures the text, renders it once into
 * an image and keeps the size, and painting merely copies that image. Show and MoveAbove work with
 * the size SetText left, so text is set first, then the popup is moved and shown.
 */
#include "player/window/HintDlg.h"

#include <algorithm>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "player/window/BarFont.h"
#include "player/window/HintBox.h"

CHintDlg::CHintDlg(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::NoFocus);
  font_ = utl::FontFromLogFont(look_.font);
  ApplyOpacity();
}

void CHintDlg::SetConfig(const sl::HintConfig& look) {
  look_ = look;
  font_ = utl::FontFromLogFont(look_.font);
  ApplyOpacity();
  // Renders the current text again, since its size and image depend on the look and font just
  // replaced.
  SetText(text_);
}

void CHintDlg::ApplyOpacity() {
  setWindowOpacity(look_.opaqueEnable ? 1.0 : std::clamp(look_.opaqueBack, 0, 255) / 255.0);
}

void CHintDlg::Show(bool show) {
  // An empty text leaves width_ at 0, so Show(true) hides the popup then.
  if (show && width_ > 0) {
    raise();
    QWidget::show();
  } else {
    hide();
  }
}

void CHintDlg::SetText(const std::wstring& text) {
  text_ = text;
  if (text.empty()) {
    width_ = height_ = 0;
    content_ = {};
    return;
  }
  const QSize size = utl::MeasureBox(look_, font_, text_, format_);
  width_ = size.width();
  height_ = size.height();
  content_ = utl::RenderBox(look_, font_, text_, format_, size);
  update();
}

QPoint CHintDlg::PlaceAbove(const QRect& monitor, int x, int y, int width, int height) {
  // On a monitor 1920 wide starting at 0, a box 200 × 40 for (1900, 1000) would reach 2000, so
  // left becomes 1920 - 200 = 1720 and top 960. QRect::right() is the last pixel inside, hence the
  // + 1.
  int left = x - width / 2;
  if (left < monitor.left()) {
    left = monitor.left();
  } else if (x + width / 2 > monitor.right() + 1) {
    left = monitor.right() + 1 - width;
  }
  return {left, y - height};
}

void CHintDlg::MoveAbove(int x, int y) {
  const QScreen* screen = QGuiApplication::screenAt(QPoint(x, y));
  if (!screen) screen = QGuiApplication::primaryScreen();
  // Without a screen, a rectangle reaching a full box width to either side of x leaves the
  // position unclamped.
  const QRect monitor = screen ? screen->geometry() : QRect(x - width_, y - height_, 2 * width_, 2 * height_);
  setGeometry(QRect(PlaceAbove(monitor, x, y, width_, height_), QSize(std::max(width_, 1), std::max(height_, 1))));
}

void CHintDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Source mode replaces the pixels with their alpha instead of blending them over what was there.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(0, 0, content_);
}
