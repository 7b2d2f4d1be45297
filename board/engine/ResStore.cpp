#include "board/engine/ResStore.h"

#include <algorithm>

namespace bbs {

void ResStore::Batch::Replace(int number, ResInfo res) {
  if (number >= first) {
    posts[static_cast<std::size_t>(number - first)] = std::move(res);
  } else {
    earlier.emplace_back(number, std::move(res));
  }
}

std::vector<ResStore::Part>::iterator ResStore::PartOf(int number) {
  return std::partition_point(parts_.begin(), parts_.end(), [number](const Part& part) {
    return part.first + static_cast<int>(part.count) - 1 < number;
  });
}

void ResStore::Add(Batch&& batch) {
  for (auto& [number, res] : batch.earlier) {
    const auto part = PartOf(number);
    if (part == parts_.end() || number < part->first) continue;
    const auto at = static_cast<std::size_t>(number - part->first);
    if (part->kept) {
      (*part->kept)[at] = std::move(res);
    } else {
      // Handed out: those it went to keep what they were given (and may be taking it at this
      // moment, under their own lock); the store lets it go, to be read again from the lines,
      // this one's too.
      part->handed.reset();
    }
  }
  if (!batch.posts.empty()) {
    const std::size_t count = batch.posts.size();
    parts_.push_back({batch.first, count, std::make_shared<std::vector<ResInfo>>(std::move(batch.posts)), {}});
  }
  // Parts let go of in a row become one: a thread reloaded all day keeps a few parts, not one a load.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    if (kept > 0 && LetGo(parts_[i]) && LetGo(parts_[kept - 1])) {
      parts_[kept - 1].count += parts_[i].count;
      parts_[kept - 1].handed.reset();
    } else {
      if (kept != i) parts_[kept] = std::move(parts_[i]);
      ++kept;
    }
  }
  parts_.resize(kept);
}

bool ResStore::ShareFrom(int from, ResShare& out) {
  const auto first = PartOf(std::max(from, 1));
  // Held before out lets go of what it has: it may hold some of these arrays itself.
  std::vector<std::shared_ptr<std::vector<ResInfo>>> held;
  for (auto part = first; part != parts_.end(); ++part) {
    held.push_back(part->kept ? part->kept : part->handed.lock());
    if (!held.back()) {
      out.clear();
      return false;
    }
  }
  out.clear();
  for (auto part = first; part != parts_.end(); ++part) {
    const int start = std::max(from, part->first);
    out.Append(std::move(held[static_cast<std::size_t>(part - first)]), static_cast<std::size_t>(start - part->first));
    if (part->kept) {
      part->handed = part->kept;
      part->kept.reset();
    }
  }
  return true;
}

}  // namespace bbs
