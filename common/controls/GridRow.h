#pragma once

#include <memory>
#include <vector>

#include "common/controls/GridElement.h"

namespace layout {

// One row of framed cells, all as tall as its tallest; a grid aligns its columns with other rows.
class GridRow : public BaseElement {
public:
  using Cell = std::shared_ptr<GridElement>;

  void Draw(QPainter& dc, POINT origin) const override;
  void DrawWithColor(QPainter& dc, POINT origin, COLORREF color) const override;

  virtual void AppendCell(const Cell& cell, int gap);
  virtual void AppendCell(const GridElement& cell, int gap);
  virtual void AddCell(const TextLayout& content, const utl::FrameColors& colors, const RECT& inset, int alignment,
                       int gap);
  // Widens the narrower cell of every pair and shifts the cells after it; the rows' own
  // rectangles stay (FitWidth grows them).
  virtual void EqualiseWidths(GridRow& other);
  // Aligns the first column cell by cell and the rest only in total, through each last cell.
  virtual void AlignWith(GridRow& other);
  // Grows the rectangle to the cells; never shrinks it.
  virtual void FitWidth();
  virtual void AlignCells();
  virtual void DrawContents(QPainter& dc, POINT origin) const;
  // One frame in the colours of cell first, from it to cell last (-1: the last cell).
  virtual void DrawCellFrame(QPainter& dc, POINT origin, int first, int last) const;

  const std::vector<Cell>& Cells() const { return cells_; }

private:
  std::vector<Cell> cells_;
};

}  // namespace layout
