/*
 * Paints bars and sliders out of filled rectangles, with edge lines as fills one pixel high. Later
 * fills cover earlier ones, so the order of the calls decides which colour a shared pixel ends up
 * with. The fill helpers skip empty or inverted rectangles, which lets callers pass parts that
 * have shrunk to nothing.
 */
#include "player/window/Drawing.h"

#include <algorithm>

#include <QLinearGradient>
#include <QPainter>

namespace utl {

namespace {

void HLine(QPainter& painter, int left, int right, int y, qvl::COLORREF colour) {
  if (right > left) painter.fillRect(left, y, right - left, 1, ToQColor(colour));
}

void Fill(QPainter& painter, const qvl::RECT& r, qvl::COLORREF colour) {
  if (r.right > r.left && r.bottom > r.top) painter.fillRect(r.left, r.top, r.Width(), r.Height(), ToQColor(colour));
}

}  // namespace

void GradientFillV(QPainter& painter, const qvl::RECT& rect, qvl::COLORREF top, qvl::COLORREF bottom) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  // The stops sit on the first and last rows' centres, so those rows get the end colours exactly.
  QLinearGradient gradient(0, rect.top + 0.5, 0, rect.bottom - 0.5);
  gradient.setColorAt(0, ToQColor(top));
  gradient.setColorAt(1, ToQColor(bottom));
  painter.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), gradient);
}

void FillRectWithFrame(QPainter& painter, const qvl::RECT& r, qvl::COLORREF top, qvl::COLORREF bottom,
                       qvl::COLORREF left, qvl::COLORREF topEdge, qvl::COLORREF right, qvl::COLORREF bottomEdge) {
  FillRectWithFrame(painter, r, FrameColors{top, bottom, left, topEdge, right, bottomEdge});
}

void FillRectWithBottomLine(QPainter& painter, const qvl::RECT& r, qvl::COLORREF top, qvl::COLORREF bottom,
                            qvl::COLORREF topLine, qvl::COLORREF bottomLine) {
  GradientFillV(painter, r, top, bottom);
  HLine(painter, r.left, r.right, r.bottom - 1, bottomLine);
  // Drawn last, so in a rectangle one row high the top line's colour wins.
  HLine(painter, r.left, r.right, r.top, topLine);
}

void DrawProgressBar(QPainter& painter, const qvl::RECT& r, int split, int knob,
                     const std::array<qvl::COLORREF, 10>& c) {
  // The knob lies at the end of the played part, not around the split. With left 10, split 100 and
  // knob 8, the played part covers 10 to 109, the knob 102 to 109, and the rest starts at 110.
  const int x = r.left + split;
  GradientFillV(painter, {r.left, r.top, x, r.bottom}, c[0], c[1]);
  GradientFillV(painter, {x, r.top, r.right, r.bottom}, c[2], c[3]);
  GradientFillV(painter, {x - knob, r.top, x, r.bottom}, c[4], c[5]);
  HLine(painter, r.left, x + 1, r.top, c[6]);
  // This line starts at x and covers the one pixel by which the played top line runs into the
  // rest.
  HLine(painter, x, r.right, r.top, c[7]);
  HLine(painter, r.left, x, r.bottom - 1, c[8]);
  HLine(painter, x, r.right, r.bottom - 1, c[9]);
}

void DrawVolumeSlider(QPainter& painter, const qvl::RECT& r, int knob) {
  const int h = r.bottom - r.top;
  const int y0 = h / 2;
  // The half thickness grows with the height but stays at 3 or more. A height of 24 gives y0 = 12
  // and d = 3: the track takes rows 9 to 14 and the knob rows 6 to 17.
  const int d = std::max(3, h / 8);
  const qvl::RECT track{r.left - 1, y0 - d, r.right + 1, y0 + d};
  const qvl::RECT inner{track.left + 1, track.top + 1, track.right - 1, track.bottom - 1};
  Fill(painter, track, 0x000000);
  Fill(painter, inner, 0x7F7F7F);
  const qvl::RECT box{r.left + knob - d, y0 - 2 * d, r.left + knob + d, y0 + 2 * d};
  Fill(painter, box, 0x000000);
  Fill(painter, {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, 0xFFFFFF);
  // The level comes after the knob and runs to its middle, so it covers the knob's black left edge
  // on the track's inner rows and the two join up. A negative knob offset gives an empty
  // rectangle, which Fill skips.
  Fill(painter, {inner.left, inner.top, std::max(inner.left, inner.left + knob), inner.bottom}, 0xFFFFFF);
}

}  // namespace utl
