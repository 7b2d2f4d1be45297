/*
 * Gathers controls with their first-row places, then moves them group by group, carrying one
 * leftward shift and a row number forward.
 */
#include "recorder/window/StripRows.h"

#include <QWidget>

#include <algorithm>

void StripRows::Add(QWidget* control, const QRect& place, bool withPrevious) {
  items_.push_back({control, place, withPrevious && !items_.empty()});
}

int StripRows::Apply() {
  int row = 0, shift = 0;
  for (std::size_t first = 0; first < items_.size();) {
    std::size_t end = first + 1;
    int right = items_[first].place.right();
    while (end < items_.size() && items_[end].withPrevious) right = std::max(right, items_[end++].place.right());
    const int left = items_[first].place.left() - shift;
    // QRect::right() is the last pixel inside, hence the + 1. A group already at the margin stays,
    // since a new row would gain it no width.
    if (right - shift + 1 > width_ - margin_ && left > margin_) {
      ++row;
      shift = items_[first].place.left() - margin_;
    }
    for (std::size_t k = first; k < end; ++k)
      items_[k].control->setGeometry(items_[k].place.translated(-shift, row * rowHeight_));
    first = end;
  }
  return (row + 1) * rowHeight_;
}
