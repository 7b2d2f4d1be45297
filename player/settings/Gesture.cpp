/*
 * Turns mouse positions into direction codes: Begin resets the state, AddPoint measures each
 * position against a reference point, and ToString draws the codes as arrows.
 */
#include "player/settings/Gesture.h"

#include <cstdlib>

namespace utl {

void Gesture::Begin(int movementThreshold, const qvl::POINT& start) {
  threshold = movementThreshold;
  directions.clear();
  lastDirection = 0;
  lastPoint = start;
}

void Gesture::AddPoint(const qvl::POINT& p) {
  // Old minus new, so moving from x 100 to 70 gives 30: past the default threshold of 24, and to
  // the left.
  const int dx = lastPoint.x - p.x, dy = lastPoint.y - p.y;
  const int ax = std::abs(dx), ay = std::abs(dy);
  int direction = 0;
  if (ax > threshold && ax >= ay) {
    direction = dx > 0 ? 1 : 2;
  } else if (ay > threshold && ay > ax) {
    direction = dy > 0 ? 3 : 4;
  }
  if (direction == 0) return;
  // Moved even when the direction repeats, so a later turn is measured from here.
  lastPoint = p;
  if (direction == lastDirection) return;
  lastDirection = direction;
  directions.push_back(direction);
}

std::wstring Gesture::ToString(const std::vector<int>& directions) {
  std::wstring out;
  for (int d : directions) out += d == 1 ? L'←' : d == 2 ? L'→' : d == 3 ? L'↑' : d == 4 ? L'↓' : L'？';
  return out;
}

}  // namespace utl
