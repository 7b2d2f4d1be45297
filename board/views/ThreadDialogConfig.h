#pragma once

#include <array>
#include <vector>

#include "board/engine/Link.h"

namespace sl {

// The settings of the thread-list window ("dialog.thread").
struct ThreadDialogConfig {
  int width = 600;
  int height = 300;
  std::array<int, 6> column{0, 40, 300, 50, 60, 110};
  bool stop = false;      // show threads at the board's response limit
  bool stretch = true;    // the title column takes the free width
  bool datetime = true;   // the last column shows the creation time, not the age in days
  bool close = true;      // the window closes when a thread is chosen
  std::vector<bbs::Link> links;    // board favourites
  std::vector<bbs::Link> threads;  // thread favourites
};

}  // namespace sl
