#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "board/engine/ResInfo.h"

namespace bbs {

// Posts handed out by a thread's store: runs of the store's arrays, held by reference count and
// never changed while shared, so a large thread is not copied on its way to the merge. The store
// and whoever holds its shares use them under one lock (the board manager's data lock).
class ResShare {
public:
  bool empty() const { return runs_.empty(); }
  std::size_t size() const;
  // The post at that place, counted from the first.
  const ResInfo& operator[](std::size_t index) const;
  void clear() { runs_.clear(); }

  // The posts of that array from the one at `first` on, after those held.
  void Append(std::shared_ptr<std::vector<ResInfo>> posts, std::size_t first);
  // Every post onto the end of list, and the arrays let go: moved out of an array that nothing
  // else holds, copied from one that is still shared.
  void TakeInto(std::vector<ResInfo>& list);

private:
  struct Run {
    std::shared_ptr<std::vector<ResInfo>> posts;
    std::size_t first;
  };
  std::vector<Run> runs_;
};

}  // namespace bbs
