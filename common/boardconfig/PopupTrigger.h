#pragma once

namespace sl {

// When a link pops up posts: on or off, the most posts shown (0 no limit), newest kept first.
struct PopupTrigger {
  bool enable = true;
  int limit = 1000;
  bool head = true;

  friend bool operator==(const PopupTrigger&, const PopupTrigger&) = default;
};

}  // namespace sl
