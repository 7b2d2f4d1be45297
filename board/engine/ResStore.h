#pragma once

#include <cstddef>
#include <vector>

#include "board/engine/ResInfo.h"

namespace bbs {

// The parsed posts of a thread by number, in ascending order. Held as one array, not a node per
// post: a large thread's posts are handed over as that array, and nothing of it is left
// scattered in the heap.
class ResStore {
public:
  bool empty() const { return numbers_.empty(); }
  std::size_t size() const { return numbers_.size(); }
  void reserve(std::size_t count);
  void clear();
  // The post of that number, added (empty) when there is none.
  ResInfo& operator[](int number);
  // Takes fresh's posts, each replacing one of the same number; fresh is left empty.
  void merge(ResStore& fresh);
  // Moves every post, or those from the post of that number on (none when there is no such
  // post), to the end of list and empties the store.
  void TakeAll(std::vector<ResInfo>& list) { TakeFrom(0, true, list); }
  void TakeFrom(int number, std::vector<ResInfo>& list) { TakeFrom(number, false, list); }

private:
  void TakeFrom(int number, bool all, std::vector<ResInfo>& list);

  std::vector<int> numbers_;
  std::vector<ResInfo> posts_;
};

}  // namespace bbs
