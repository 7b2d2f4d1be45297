#pragma once

#include <memory>

#include "common/controls/BaseElement.h"
#include "common/controls/PaintUtility.h"
#include "common/controls/TextLayout.h"

namespace layout {

// A framed cell around its own copy of a text block (the runs stay shared), kept inset from the
// cell's edges.
class GridElement : public BaseElement {
public:
  static constexpr int kAlignRight = 1;

  GridElement(const TextLayout& content, const utl::FrameColors& colors, const RECT& inset, int alignment);

  void Draw(QPainter& dc, POINT origin) const override;
  // The content only, in the colour: no fill, no edges.
  void DrawWithColor(QPainter& dc, POINT origin, COLORREF color) const override;

  // Right-aligns the content in the inner area when alignment is 1; never moves it left.
  virtual void AlignContent();
  virtual void DrawContent(QPainter& dc, POINT origin) const;
  virtual void DrawFrame(QPainter& dc, POINT origin) const;

  const std::shared_ptr<TextLayout>& Content() const { return content_; }
  const utl::FrameColors& Colors() const { return colors_; }

private:
  std::shared_ptr<TextLayout> content_;
  utl::FrameColors colors_;
  RECT inset_;
  int alignment_;
};

}  // namespace layout
