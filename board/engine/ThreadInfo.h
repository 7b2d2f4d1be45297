#pragma once

#include <string>

namespace bbs {

// One thread of a board's thread list.
struct ThreadInfo {
  std::wstring number;  // 1-based position in the loaded list
  std::wstring key;
  std::wstring title;
  int count = 0;
  double momentum = 0.0;  // res per day
};

}  // namespace bbs
