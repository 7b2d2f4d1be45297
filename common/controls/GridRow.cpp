/*
 * Places cells from left to right and evens out column widths between two rows. Both aligning
 * methods walk the rows in step, moving each cell by the widening gathered so far before its own
 * width is looked at. They change cells only, so the caller runs FitWidth on each row afterwards,
 * as GridLayout does when it appends.
 */
#include "common/controls/GridRow.h"

#include <algorithm>

#include "common/controls/BaseLayout.h"

namespace layout {

namespace {

// Widens the narrower of the two cells to the wider one, adding the difference to its row's shift.
void EqualisePair(GridElement& a, int& shiftA, GridElement& b, int& shiftB) {
  const int wa = a.GetSize().cx;
  const int wb = b.GetSize().cx;
  // For widths 30 and 50, a becomes 50 wide and shiftA grows by 20, so a's later cells move right
  // by 20 while b's stay.
  if (wa < wb) {
    a.SetWidth(wb);
    shiftA += wb - wa;
  } else if (wb < wa) {
    b.SetWidth(wa);
    shiftB += wa - wb;
  }
  a.AlignContent();
  b.AlignContent();
}

}  // namespace

void GridRow::AppendCell(const Cell& cell, int gap) {
  if (!cell) return;
  BaseLayout::PlaceRight(rect_, cells_.empty(), *cell, gap);
  cells_.push_back(cell);
  // The height is read after the new cell is placed and given to the earlier cells too, so a
  // taller newcomer stretches the whole row.
  const int height = GetSize().cy;
  for (const auto& c : cells_) {
    if (c) c->SetHeight(height);
  }
}

void GridRow::AppendCell(const GridElement& cell, int gap) { AppendCell(std::make_shared<GridElement>(cell), gap); }

void GridRow::AddCell(const TextLayout& content, const utl::FrameColors& colors, const RECT& inset, int alignment,
                      int gap) {
  AppendCell(GridElement(content, colors, inset, alignment), gap);
}

void GridRow::EqualiseWidths(GridRow& other) {
  int shiftA = 0;
  int shiftB = 0;
  // Only columns present in both rows are paired; the surplus cells of the longer row are neither
  // widened nor shifted.
  const size_t n = std::min(cells_.size(), other.cells_.size());
  for (size_t i = 0; i < n; ++i) {
    GridElement* a = cells_[i].get();
    GridElement* b = other.cells_[i].get();
    if (!a || !b) continue;
    a->Offset(shiftA, 0);
    b->Offset(shiftB, 0);
    EqualisePair(*a, shiftA, *b, shiftB);
  }
}

void GridRow::AlignWith(GridRow& other) {
  if (cells_.empty() || other.cells_.empty()) return;
  int shiftA = 0;
  int shiftB = 0;
  int sumA = 0;
  int sumB = 0;
  const size_t n = std::min(cells_.size(), other.cells_.size());
  for (size_t i = 0; i < n; ++i) {
    GridElement* a = cells_[i].get();
    GridElement* b = other.cells_[i].get();
    if (!a || !b) continue;
    a->Offset(shiftA, 0);
    b->Offset(shiftB, 0);
    if (i == 0) {
      EqualisePair(*a, shiftA, *b, shiftB);
    } else {
      // Column 0 is left out of the sums because EqualisePair has already made it equally wide in
      // both rows.
      sumA += a->GetSize().cx;
      sumB += b->GetSize().cx;
    }
  }
  GridElement* lastA = cells_.back().get();
  GridElement* lastB = other.cells_.back().get();
  if ((sumA > 0 || sumB > 0) && lastA && lastB) {
    // With sums of 100 and 130, lastA grows by 30. The last cells are each row's own, so they can
    // sit in different columns when the rows differ in length.
    if (sumA < sumB) lastA->SetWidth(lastA->GetSize().cx + sumB - sumA);
    if (sumB < sumA) lastB->SetWidth(lastB->GetSize().cx + sumA - sumB);
    lastA->AlignContent();
    lastB->AlignContent();
  }
}

void GridRow::FitWidth() {
  for (const auto& c : cells_) {
    if (c) rect_.right = std::max(rect_.right, c->GetRect().right);
  }
}

void GridRow::AlignCells() {
  for (const auto& c : cells_) {
    if (c) c->AlignContent();
  }
}

void GridRow::Draw(QPainter& dc, POINT origin) const {
  const POINT at = Moved(origin, rect_);
  for (const auto& c : cells_) {
    if (c) c->Draw(dc, at);
  }
}

void GridRow::DrawWithColor(QPainter& dc, POINT origin, COLORREF color) const {
  const POINT at = Moved(origin, rect_);
  for (const auto& c : cells_) {
    if (c) c->DrawWithColor(dc, at, color);
  }
}

void GridRow::DrawContents(QPainter& dc, POINT origin) const {
  const POINT at = Moved(origin, rect_);
  for (const auto& c : cells_) {
    if (c) c->DrawContent(dc, at);
  }
}

void GridRow::DrawCellFrame(QPainter& dc, POINT origin, int first, int last) const {
  if (cells_.empty()) return;
  RECT frame;
  const GridElement* firstCell = nullptr;
  bool ended = false;
  for (int index = 0; index < static_cast<int>(cells_.size()); ++index) {
    const GridElement* c = cells_[static_cast<size_t>(index)].get();
    if (!c) continue;
    const RECT r = c->GetRect();
    if (index == first) {
      frame.left = r.left;
      frame.top = r.top;
      firstCell = c;
    }
    // If last comes before first, the loop ends here with firstCell still null, and nothing is
    // drawn.
    if (index == last || (last == -1 && index + 1 == static_cast<int>(cells_.size()))) {
      frame.right = r.right;
      frame.bottom = r.bottom;
      ended = true;
      break;
    }
  }
  // A first or last that names no cell frames nothing rather than a half-made rectangle.
  if (!firstCell || !ended) return;
  // Cell rectangles are relative to the row, so the finished frame is moved once, after both ends
  // are known.
  const POINT at = Moved(origin, rect_);
  frame.left += at.x;
  frame.right += at.x;
  frame.top += at.y;
  frame.bottom += at.y;
  utl::FillRectWithFrame(dc, frame, firstCell->Colors());
}

}  // namespace layout
