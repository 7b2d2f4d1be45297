#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/engine/Range.h"
#include "board/engine/ResInfo.h"

namespace bbs {

// The merged posts of one loaded thread with their indexes by ID and by reference.
struct ResList {
  bool rebuilt = true;
  std::vector<ResInfo> pending;
  std::vector<ResInfo> all;  // element k is res k+1
  std::unordered_map<std::wstring, std::vector<int>> idIndex;
  std::unordered_map<std::wstring, int> idSerials;
  std::map<int, std::vector<Range>> anchors;
};

}  // namespace bbs
