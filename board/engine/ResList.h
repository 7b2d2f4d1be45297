#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "board/engine/Range.h"
#include "board/engine/ResInfo.h"
#include "board/engine/ResShare.h"

namespace bbs {

// The merged posts of one loaded thread with their indexes by ID and by reference.
struct ResList {
  bool rebuilt = true;
  // Shared with the board's store until merged: a load the view could not take yet is asked
  // for again, with what came since, by the next load.
  ResShare pending;
  // Pending posts up to this number are not new (a reset reads the thread again).
  int oldUpTo = 0;
  // Posts that came after those behind them, by number, to be merged into the places of `all`
  // that wait for them (placeholders); those of other numbers are dropped at the merge.
  std::vector<std::pair<int, ResInfo>> late;
  // Numbers of posts merged so that still carry their new mark: not at the end of `all`, where
  // the marks are cleared from.
  std::vector<int> lateNew;
  // Element k is res k+1. Handed to the views as it is (a large thread is held once): changed
  // in place only while nobody else holds it, else on a copy.
  std::shared_ptr<std::vector<ResInfo>> all = std::make_shared<std::vector<ResInfo>>();
  std::unordered_map<std::wstring, std::vector<int>> idIndex;
  std::unordered_map<std::wstring, int> idSerials;
  std::map<int, std::vector<Range>> anchors;
};

}  // namespace bbs
