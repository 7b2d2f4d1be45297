#pragma once

namespace sl {

// Whether an address opened in each way may move on to a thread of its board
// ("detail.board.movable", ".favorite", ".history").
struct MovableConfig {
  bool contact = true;
  bool commandline = true;
  bool manual = false;
  bool favoriteBoard = true;
  bool favoriteThread = false;
  bool historyBoard = true;
  bool historyThread = false;
};

}  // namespace sl
