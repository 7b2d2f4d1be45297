#pragma once

#include <vector>

#include "platform/types/WinTypes.h"

namespace qvl::testing {

// The borders a window manager draws round a window: its frame less its own area, side by side.
struct Borders {
  int left = 0, top = 0, right = 0, bottom = 0;
};

inline Borders BordersOf(const qvl::RECT& client, const qvl::RECT& frame) {
  return {client.left - frame.left, client.top - frame.top, frame.right - client.right, frame.bottom - client.bottom};
}

struct PlaceAtAnEdge {
  const char* what;
  qvl::RECT client;  // as the program saves it
};

// Where a user's snap leaves a window of width x height saved (below it, `below` pixels of its own
// that the program keeps out of what it saves) on a screen of screenWidth x screenHeight, its frame
// touching the edges: at the top left corner, docked at the right edge, at the bottom right corner.
inline std::vector<PlaceAtAnEdge> PlacesAtTheEdges(int screenWidth, int screenHeight, const Borders& b, int width,
                                                   int height, int below = 0) {
  const int right = screenWidth - b.right, bottom = screenHeight - b.bottom - below;
  return {{"at the top left corner", {b.left, b.top, b.left + width, b.top + height}},
          {"docked at the right edge", {right - width, 100, right, 100 + height}},
          {"at the bottom right corner", {right - width, bottom - height, right, bottom}}};
}

}  // namespace qvl::testing
