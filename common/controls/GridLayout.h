#pragma once

#include <memory>
#include <vector>

#include "common/controls/GridRow.h"

namespace layout {

// Rows stacked one below the other, each new row aligned with every row already there.
class GridLayout : public BaseElement {
public:
  using Row = std::shared_ptr<GridRow>;

  void Draw(QPainter& dc, POINT origin) const override;
  void DrawWithColor(QPainter& dc, POINT origin, COLORREF color) const override;

  // Stacks a shared copy of the row below (a null row is ignored): equalise true equalises every
  // pair of columns, false aligns the first column and the totals.
  virtual void AppendRow(const Row& row, int gap, bool equalise);
  virtual void AppendRow(const GridRow& row, int gap);
  virtual void AlignCells();
  virtual void DrawContents(QPainter& dc, POINT origin) const;
  virtual void DrawCellFrames(QPainter& dc, POINT origin, int first, int last) const;

  const std::vector<Row>& Rows() const { return rows_; }

private:
  std::vector<Row> rows_;
};

}  // namespace layout
