#pragma once

#include <string>

#include "board/engine/SkinConfig.h"
#include "board/views/BrowserConfig.h"
#include "board/views/PopupConfig.h"

namespace sl {

// The settings the thread, extraction and popup views read (the player's detail.* keys, or
// the board browser's option set).
struct ViewConfig {
  struct Board {
    bool newly = true;
    int def = 50;        // responses shown on a full reload besides the first (0: all)
    int partial = 1010;  // responses per rendering chunk (0 or less: all)
  } board;
  struct Scroll {
    bool init = false;
    bool latest = true;
    bool refresh = false;
    bool manual = true;
    bool last = true;
    int delta = 1;
    int interval = 10;
  } scroll;
  struct Position {
    bool init = true;
    bool latest = false;
  } position;
  struct Font {
    std::wstring name = L"MS UI Gothic";
    int point = 9;
  };
  Font extractFont;
  Font searchFont;
  SkinConfig skinThread = SkinConfig::ThreadDefaults();
  SkinConfig skinPopup = SkinConfig::PopupDefaults();
  PopupConfig popup;
  BrowserConfig browser;
};

}  // namespace sl
