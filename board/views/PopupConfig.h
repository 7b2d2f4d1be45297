#pragma once

#include "platform/types/WinTypes.h"

namespace sl {

// When and how the anchor, ID and reference popups appear.
struct PopupConfig {
  struct Kind {
    bool enable = true;
    int limit = 1000;  // below 1: every response
    bool head = true;  // keep the last `limit` responses rather than the first
  };
  int delay = 50;  // ms between the hover and the popup
  bool edge = true;
  qvl::COLORREF border = 0;
  Kind ref{true, 1000, true};
  Kind anchor{true, 1000, false};
  Kind id{true, 10, true};
};

}  // namespace sl
