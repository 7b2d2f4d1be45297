/*
 * Moves and grows an element's rectangle: Offset keeps its size, while Inflate adds twice dx and
 * dy to it.
 */
#include "common/controls/BaseElement.h"

namespace layout {

BaseElement::~BaseElement() = default;

void BaseElement::Offset(int dx, int dy) {
  rect_.left += dx;
  rect_.right += dx;
  rect_.top += dy;
  rect_.bottom += dy;
}

void BaseElement::Inflate(int dx, int dy) {
  rect_.left -= dx;
  rect_.right += dx;
  rect_.top -= dy;
  rect_.bottom += dy;
}

}  // namespace layout
