/*
 * Stacks rows downwards and keeps their columns lined up. Appending a row adjusts it and the rows
 * already held against each other, then grows the layout's rectangle. The draw methods derive one
 * origin from that rectangle and hand it to every row.
 */
#include "common/controls/GridLayout.h"

#include <algorithm>

namespace layout {

void GridLayout::AppendRow(const Row& row, int gap, bool equalise) {
  if (!row) return;
  // The gap goes only between rows: with the bottom at 40 and a gap of 4, the next row is offset
  // by 44.
  if (!rows_.empty()) rect_.bottom += gap;
  row->Offset(0, rect_.bottom);
  // The new GridRow holds the same cell pointers as the caller's row, so widening cells below
  // reaches both.
  auto copy = std::make_shared<GridRow>(*row);
  for (const auto& earlier : rows_) {
    if (equalise) {
      earlier->EqualiseWidths(*copy);
    } else {
      earlier->AlignWith(*copy);
    }
    earlier->FitWidth();
  }
  copy->FitWidth();
  const SIZE size = copy->GetSize();
  rect_.bottom += size.cy;
  rect_.right = rect_.left + std::max<int>(rect_.right - rect_.left, size.cx);
  rows_.push_back(copy);
}

void GridLayout::AppendRow(const GridRow& row, int gap) { AppendRow(std::make_shared<GridRow>(row), gap, false); }

void GridLayout::AlignCells() {
  for (const auto& row : rows_) row->AlignCells();
}

void GridLayout::Draw(QPainter& dc, POINT origin) const {
  const POINT at = Moved(origin, rect_);
  for (const auto& row : rows_) row->Draw(dc, at);
}

void GridLayout::DrawWithColor(QPainter& dc, POINT origin, COLORREF color) const {
  const POINT at = Moved(origin, rect_);
  for (const auto& row : rows_) row->DrawWithColor(dc, at, color);
}

void GridLayout::DrawContents(QPainter& dc, POINT origin) const {
  const POINT at = Moved(origin, rect_);
  for (const auto& row : rows_) row->DrawContents(dc, at);
}

void GridLayout::DrawCellFrames(QPainter& dc, POINT origin, int first, int last) const {
  const POINT at = Moved(origin, rect_);
  for (const auto& row : rows_) row->DrawCellFrame(dc, at, first, last);
}

}  // namespace layout
