#include "board/engine/ResShare.h"

#include <iterator>
#include <stdexcept>

namespace bbs {

std::size_t ResShare::size() const {
  std::size_t n = 0;
  for (const auto& run : runs_) n += run.posts->size() - run.first;
  return n;
}

const ResInfo& ResShare::operator[](std::size_t index) const {
  for (const auto& run : runs_) {
    const std::size_t count = run.posts->size() - run.first;
    if (index < count) return (*run.posts)[run.first + index];
    index -= count;
  }
  throw std::out_of_range("ResShare: no post at that place");
}

void ResShare::Append(std::shared_ptr<std::vector<ResInfo>> posts, std::size_t first) {
  if (posts && first < posts->size()) runs_.push_back({std::move(posts), first});
}

void ResShare::TakeInto(std::vector<ResInfo>& list) {
  for (auto& run : runs_) {
    auto& posts = *run.posts;
    const auto begin = posts.begin() + static_cast<std::ptrdiff_t>(run.first);
    // Nothing else holds it (the store keeps only a weak reference once it has handed it out):
    // a large thread's array goes over whole.
    if (run.posts.use_count() == 1) {
      if (list.empty() && run.first == 0) {
        list.swap(posts);
      } else {
        list.reserve(list.size() + posts.size() - run.first);
        std::move(begin, posts.end(), std::back_inserter(list));
      }
    } else {
      list.insert(list.end(), begin, posts.end());
    }
  }
  runs_.clear();
}

}  // namespace bbs
