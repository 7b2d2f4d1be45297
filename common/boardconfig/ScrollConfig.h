#pragma once

namespace sl {

// `detail.scroll`: the thread view's automatic scrolling and where a loaded thread is shown.
struct ScrollConfig {
  bool init = false;
  bool latest = true;
  bool refresh = false;
  bool manual = true;
  bool last = true;
  int delta = 1;
  int interval = 10;
  bool positionInit = true;
  bool positionLatest = false;
  friend bool operator==(const ScrollConfig&, const ScrollConfig&) = default;
};

}  // namespace sl
