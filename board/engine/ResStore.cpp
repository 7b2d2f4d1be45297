#include "board/engine/ResStore.h"

#include <algorithm>
#include <iterator>

namespace bbs {

void ResStore::reserve(std::size_t count) {
  numbers_.reserve(count);
  posts_.reserve(count);
}

void ResStore::clear() {
  std::vector<int>().swap(numbers_);
  std::vector<ResInfo>().swap(posts_);
}

ResInfo& ResStore::operator[](int number) {
  // Posts come in ascending order but for a numbered line out of place.
  if (numbers_.empty() || numbers_.back() < number) {
    numbers_.push_back(number);
    return posts_.emplace_back();
  }
  const auto it = std::lower_bound(numbers_.begin(), numbers_.end(), number);
  const auto at = it - numbers_.begin();
  if (*it != number) {
    numbers_.insert(it, number);
    posts_.emplace(posts_.begin() + at);
  }
  return posts_[static_cast<std::size_t>(at)];
}

void ResStore::merge(ResStore& fresh) {
  if (empty()) {
    numbers_.swap(fresh.numbers_);
    posts_.swap(fresh.posts_);
  } else {
    for (std::size_t i = 0; i < fresh.size(); ++i) (*this)[fresh.numbers_[i]] = std::move(fresh.posts_[i]);
  }
  fresh.clear();
}

void ResStore::TakeFrom(int number, bool all, std::vector<ResInfo>& list) {
  std::size_t first = 0;
  if (!all) {
    const auto it = std::lower_bound(numbers_.begin(), numbers_.end(), number);
    first = it != numbers_.end() && *it == number ? static_cast<std::size_t>(it - numbers_.begin()) : size();
  }
  if (first == 0 && list.empty()) {
    list.swap(posts_);
  } else {
    list.reserve(list.size() + size() - first);
    std::move(posts_.begin() + static_cast<std::ptrdiff_t>(first), posts_.end(), std::back_inserter(list));
  }
  clear();
}

}  // namespace bbs
