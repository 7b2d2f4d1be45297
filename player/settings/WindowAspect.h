#pragma once

namespace sl {

// An entry of the aspect list (every entry is offered).
struct WindowAspect {
  int x = 4;
  int y = 3;
  friend bool operator==(const WindowAspect&, const WindowAspect&) = default;
};

}  // namespace sl
