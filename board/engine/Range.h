#pragma once

namespace bbs {

// First and last res number of a referenced range, first <= last.
struct Range {
  int first = 0;
  int last = 0;

  bool operator==(const Range&) const = default;
};

}  // namespace bbs
