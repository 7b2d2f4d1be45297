#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "board/engine/ResInfo.h"
#include "board/engine/ResShare.h"

namespace bbs {

// The parsed posts of a thread by number, 1 to the last with none missing (numbers the board did
// not deliver are placeholders): one array a load, not a node a post, so a large thread's posts
// are handed over as that array and nothing of it is left scattered in the heap.
//
// Every post from a number on can be had on every call. The arrays are handed out by reference
// count, never moved out; once an array is handed out the store keeps it only as long as those
// it went to do, so a thread is not held twice once it is merged. A post whose array has been
// let go of, or that a later line replaced while it was handed out, is not in the store any more
// (ShareFrom says so; the store's owner reads the lines again). The store is used under its
// owner's lock; what it hands out, under the lock of those it goes to, which ShareFrom needs too.
class ResStore {
public:
  // The posts of one parse: numbered on from `first`, and lines out of place that replace a
  // post of an earlier load.
  struct Batch {
    explicit Batch(int firstNumber) : first(firstNumber) {}
    int Next() const { return first + static_cast<int>(posts.size()); }
    // The post of a number below Next(), here or in the store.
    void Replace(int number, ResInfo res);

    int first;
    std::vector<ResInfo> posts;
    std::vector<std::pair<int, ResInfo>> earlier;  // below first, in the order they came
  };

  bool empty() const { return parts_.empty(); }
  // The number of the last post, 0 for none.
  int Last() const { return parts_.empty() ? 0 : parts_.back().first + static_cast<int>(parts_.back().count) - 1; }
  void clear() { parts_.clear(); }
  // The batch's posts, which must go on from Last(), after the earlier ones it replaces. Reads
  // nothing handed out.
  void Add(Batch&& batch);
  // Every post from the first numbered `from` or above (all for 1 or less) into out, which is
  // cleared first; false, and out left empty, when some of them have been let go of.
  bool ShareFrom(int from, ResShare& out);

private:
  struct Part {
    int first;
    std::size_t count;
    std::shared_ptr<std::vector<ResInfo>> kept;    // not handed out yet
    std::weak_ptr<std::vector<ResInfo>> handed;    // handed out, while its takers hold it
  };
  static bool LetGo(const Part& part) { return !part.kept && part.handed.expired(); }
  // The part holding that number, or end.
  std::vector<Part>::iterator PartOf(int number);

  std::vector<Part> parts_;
};

}  // namespace bbs
