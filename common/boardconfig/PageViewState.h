#pragma once

namespace sl {

// The view state of one property-grid option page; kept in memory only.
struct PageViewState {
  bool detail = true;   // the description area is shown
  int nameWidth = -1;   // name column width in pixels; -1 keeps the grid's own
  friend bool operator==(const PageViewState&, const PageViewState&) = default;
};

}  // namespace sl
