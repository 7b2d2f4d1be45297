/*
 * Wraps a framed cell around a copy of a text block, so aligning one cell never moves the caller's
 * block. Drawing paints the frame first and then the content, placed relative to the cell's
 * corner.
 */
#include "common/controls/GridElement.h"

namespace layout {

GridElement::GridElement(const TextLayout& content, const utl::FrameColors& colors, const RECT& inset, int alignment)
    : content_(std::make_shared<TextLayout>(content)), colors_(colors), inset_(inset), alignment_(alignment) {
  content_->Offset(inset_.left, inset_.top);
  const RECT c = content_->GetRect();
  // Content from 0 to 50 with insets of 3 has moved to 3 through 53, so the cell spans 0 to 56.
  rect_ = {c.left - inset_.left, c.top - inset_.top, c.right + inset_.right, c.bottom + inset_.bottom};
}

void GridElement::AlignContent() {
  if (!content_ || alignment_ != kAlignRight) return;
  const int innerRight = rect_.right - inset_.right;
  // The content is relative to the cell; adding rect_.left makes its edge comparable with
  // innerRight.
  const int contentRight = content_->GetRect().right + rect_.left;
  if (innerRight > contentRight) content_->Offset(innerRight - contentRight, 0);
}

void GridElement::Draw(QPainter& dc, POINT origin) const {
  DrawFrame(dc, origin);
  DrawContent(dc, origin);
}

void GridElement::DrawWithColor(QPainter& dc, POINT origin, COLORREF color) const {
  if (content_) content_->DrawWithColor(dc, Moved(origin, rect_), color);
}

void GridElement::DrawContent(QPainter& dc, POINT origin) const {
  if (content_) content_->Draw(dc, Moved(origin, rect_));
}

void GridElement::DrawFrame(QPainter& dc, POINT origin) const {
  RECT r = rect_;
  r.left += origin.x;
  r.right += origin.x;
  r.top += origin.y;
  r.bottom += origin.y;
  utl::FillRectWithFrame(dc, r, colors_);
}

}  // namespace layout
