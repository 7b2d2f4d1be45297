#pragma once

#include <string>

namespace bbs {

// An entry of the favourites and of the board and thread histories.
struct Link {
  std::wstring title;
  std::wstring url;

  bool operator==(const Link&) const = default;
};

}  // namespace bbs
