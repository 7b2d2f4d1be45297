#pragma once

#include <memory>
#include <vector>

#include "common/controls/BaseElement.h"

namespace layout {

// A container built at the origin: children are placed at its right or bottom edge, so it is
// moved into place only once it is complete. Copies share the children.
class BaseLayout : public BaseElement {
public:
  using Element = std::shared_ptr<BaseElement>;

  void Draw(QPainter& dc, POINT origin) const override;
  void DrawWithColor(QPainter& dc, POINT origin, COLORREF color) const override;

  // A null child is ignored; the gap goes before every child but the first.
  virtual void AppendRight(const Element& child, int gap);
  virtual void AppendBelow(const Element& child, int gap);

  const std::vector<Element>& Children() const { return children_; }

  // The arithmetic of AppendRight and AppendBelow, shared with the grid rows.
  static void PlaceRight(RECT& container, bool empty, BaseElement& child, int gap);
  static void PlaceBelow(RECT& container, bool empty, BaseElement& child, int gap);

protected:
  std::vector<Element> children_;
};

}  // namespace layout
