#pragma once

namespace sl {

// An entry of the zoom list; only enabled entries become zoom commands.
struct WindowZoom {
  bool enabled = true;
  int percent = 100;
  friend bool operator==(const WindowZoom&, const WindowZoom&) = default;
};

}  // namespace sl
