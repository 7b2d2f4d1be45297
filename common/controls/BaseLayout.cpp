/*
 * Builds a container by lining up children to the right or below and growing its rectangle around
 * them. Children keep positions relative to the container, so drawing adds the container's corner
 * to the origin before handing it on.
 */
#include "common/controls/BaseLayout.h"

#include <algorithm>

namespace layout {

void BaseLayout::PlaceRight(RECT& r, bool empty, BaseElement& child, int gap) {
  const SIZE size = child.GetSize();
  if (!empty) r.right += gap;
  // Offset adds to the child's position, so a child still at 0 lands on the edge: with right 50,
  // gap 4 and width 20 it starts at 54 and the container ends at 74.
  child.Offset(r.right, 0);
  r.right += size.cx;
  r.bottom = r.top + std::max<int>(r.bottom - r.top, size.cy);
}

void BaseLayout::PlaceBelow(RECT& r, bool empty, BaseElement& child, int gap) {
  const SIZE size = child.GetSize();
  if (!empty) r.bottom += gap;
  child.Offset(0, r.bottom);
  r.bottom += size.cy;
  r.right = r.left + std::max<int>(r.right - r.left, size.cx);
}

void BaseLayout::AppendRight(const Element& child, int gap) {
  if (!child) return;
  PlaceRight(rect_, children_.empty(), *child, gap);
  children_.push_back(child);
}

void BaseLayout::AppendBelow(const Element& child, int gap) {
  if (!child) return;
  PlaceBelow(rect_, children_.empty(), *child, gap);
  children_.push_back(child);
}

void BaseLayout::Draw(QPainter& dc, POINT origin) const {
  const POINT at = Moved(origin, rect_);
  for (const auto& child : children_) {
    if (child) child->Draw(dc, at);
  }
}

void BaseLayout::DrawWithColor(QPainter& dc, POINT origin, COLORREF color) const {
  const POINT at = Moved(origin, rect_);
  for (const auto& child : children_) {
    if (child) child->DrawWithColor(dc, at, color);
  }
}

}  // namespace layout
