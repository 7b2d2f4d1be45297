#pragma once

namespace sl {

// An entry of the size list; only enabled entries become size commands.
struct WindowSize {
  bool enabled = true;
  int width = 800;
  int height = 600;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

}  // namespace sl
