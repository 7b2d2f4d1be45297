#pragma once

#include "common/boardconfig/PopupTrigger.h"
#include "platform/types/WinTypes.h"

namespace sl {

// `detail.popup`: the response popups of the thread views.
struct PopupConfig {
  int delay = 50;
  bool edge = true;
  qvl::COLORREF border = 0;
  PopupTrigger ref{true, 1000, true};
  PopupTrigger anchor{true, 1000, false};
  PopupTrigger id{true, 10, true};
  friend bool operator==(const PopupConfig&, const PopupConfig&) = default;
};

}  // namespace sl
