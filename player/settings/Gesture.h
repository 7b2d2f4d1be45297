#pragma once

#include <string>
#include <vector>

#include "platform/types/WinTypes.h"

namespace utl {

// Reduces a right-button drag to a list of directions (1 left, 2 right, 3 up, 4 down); the main
// window and the shortcut page each drive one.
class Gesture {
public:
  static constexpr int kDefaultThreshold = 24;

  virtual ~Gesture() = default;

  // The start of a drag: the threshold in pixels and the press position.
  void Begin(int movementThreshold, const qvl::POINT& start);
  // One mouse position of the drag. A move counts only when one axis passes the threshold
  // strictly; slow moves add up from the untouched reference point; ties go to the horizontal.
  void AddPoint(const qvl::POINT& point);

  static std::wstring ToString(const std::vector<int>& directions);
  std::wstring ToString() const { return ToString(directions); }

  int threshold = kDefaultThreshold;
  std::vector<int> directions;  // no two neighbours equal
  int lastDirection = 0;
  qvl::POINT lastPoint;
};

}  // namespace utl
