#pragma once

#include <string>

#include "board/engine/SiteInfo.h"

namespace bbs {

// The current target: a board and, optionally, one of its threads.
struct BoardInfo {
  std::wstring key;
  std::wstring threadTitle;
  std::wstring threadUrl;
  int resCount = 0;
  int resLimit = 1000;
  SiteInfo site;
};

}  // namespace bbs
