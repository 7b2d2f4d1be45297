#pragma once

#include <string>
#include <vector>

#include "board/engine/BoardControl.h"
#include "board/engine/Link.h"

namespace sl {

// `detail.board`: what the board engine reads, then the board bar's and the built-in browser's
// options and the two history lists.
struct BoardConfig : bbs::BoardControl {
  bool contact = true;  // open the contact address
  bool change = true;   // a thread move updates the contact address
  bool retry = false;   // stop auto reload when the channel's retries are used up

  int delay = 50;  // board-bar popup delay, ms
  int position = 0;
  bool under = false;
  bool align = true;
  bool order = false;
  bool scroll = false;

  int shortcut = 0;  // post key: 0 Shift+Enter, 1 Ctrl+Enter, 2 Alt+Enter
  bool hide = false;
  bool log = false;
  std::wstring logPath = L"log.txt";
  bool focus = false;

  // Which ways of opening a thread allow a move to the next thread.
  bool movableContact = true;
  bool movableCommandLine = true;
  bool movableManual = false;
  bool movableFavoriteBoard = true;
  bool movableFavoriteThread = false;
  bool movableHistoryBoard = true;
  bool movableHistoryThread = false;

  bool newly = true;
  int def = 50;        // posts shown when a thread is newly opened, 0 all
  int partial = 1010;  // posts per loading chunk, 0 all

  std::vector<bbs::Link> links;    // board history
  std::vector<bbs::Link> threads;  // thread history
};

}  // namespace sl
