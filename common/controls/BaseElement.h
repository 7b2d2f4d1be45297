#pragma once

#include "platform/types/WinTypes.h"

class QPainter;

namespace layout {

using qvl::COLORREF;
using qvl::POINT;
using qvl::RECT;
using qvl::SIZE;

// One element of a layout tree: a rectangle relative to the top-left corner of its container.
// The painter measures and draws; no element keeps one.
class BaseElement {
public:
  BaseElement() = default;
  virtual ~BaseElement();

  virtual RECT GetRect() const { return rect_; }
  virtual SIZE GetSize() const { return {rect_.right - rect_.left, rect_.bottom - rect_.top}; }
  virtual void Offset(int dx, int dy);
  // Grows by dx on the left and the right and by dy at the top and the bottom.
  virtual void Inflate(int dx, int dy);
  virtual void SetWidth(int width) { rect_.right = rect_.left + width; }
  virtual void SetHeight(int height) { rect_.bottom = rect_.top + height; }
  virtual void Draw(QPainter& dc, POINT origin) const = 0;
  // Only the texts, all in the given colour.
  virtual void DrawWithColor(QPainter& dc, POINT origin, COLORREF color) const = 0;

protected:
  static POINT Moved(POINT origin, const RECT& by) { return {origin.x + by.left, origin.y + by.top}; }

  RECT rect_;
};

}  // namespace layout
