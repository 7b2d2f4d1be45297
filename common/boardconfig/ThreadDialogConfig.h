#pragma once

#include <array>
#include <vector>

#include "board/engine/Link.h"

namespace sl {

// `dialog.thread`: the thread-list window's size, columns and switches, and its two lists.
struct ThreadDialogConfig {
  int width = 600;
  int height = 300;
  std::array<int, 6> column{0, 40, 300, 50, 60, 110};
  bool stop = false;
  bool stretch = true;
  bool datetime = true;
  bool close = true;
  std::vector<bbs::Link> links;
  std::vector<bbs::Link> threads;
};

}  // namespace sl
