#pragma once

#include <QRect>

#include <vector>

class QWidget;

// The controls along the top of a page, laid out in rows of one height: each at its place of
// the dialog template while the page is wide enough, and when a larger font or a narrower
// page would push one past the right edge, it and those after it go on in the next row,
// keeping their spacing. Groups (a picker, its "~" and the next picker) wrap together.
class StripRows {
public:
  StripRows(int width, int rowHeight, int margin) : width_(width), rowHeight_(rowHeight), margin_(margin) {}

  // place: where the control goes in the first row, in pixels from the strip's top left.
  void Add(QWidget* control, const QRect& place, bool withPrevious = false);
  // Moves every control to its place; the height of the rows used (one row at least).
  int Apply();

private:
  struct Item {
    QWidget* control;
    QRect place;
    bool withPrevious;
  };
  int width_, rowHeight_, margin_;
  std::vector<Item> items_;
};
