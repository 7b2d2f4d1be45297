#pragma once

#include <array>

#include "common/boardconfig/PageViewState.h"

namespace sl {

// What the option dialog remembers between runs: the selected page, the selected tab of each
// tabbed page and the view state of its 23 property-grid pages (the file holds the first eight).
struct OptionDialogState {
  static constexpr int kPages = 23;

  int option = 0;
  int network = 0;
  int type = 0;
  int information = 0;
  int res = 0;
  int common = 0;
  int bar = 0;
  int browser = 0;
  std::array<PageViewState, kPages> pages{};

  friend bool operator==(const OptionDialogState&, const OptionDialogState&) = default;
};

}  // namespace sl
