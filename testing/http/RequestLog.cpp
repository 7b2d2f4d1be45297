/*
 * Keeps received requests in a vector behind a mutex, as server threads add to it while a test
 * reads. Readers get copies, which stay valid when more requests arrive or the log is cleared.
 */
#include "testing/http/RequestLog.h"

namespace qvl::testing {

void RequestLog::Add(LoggedRequest request) {
  std::lock_guard lock(mutex_);
  requests_.push_back(std::move(request));
}

std::vector<LoggedRequest> RequestLog::All() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t RequestLog::Count() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

std::size_t RequestLog::CountPath(std::string_view path) const {
  std::lock_guard lock(mutex_);
  std::size_t n = 0;
  // The query is ignored: "/a?x=1" counts for "/a".
  for (const auto& r : requests_) n += r.Path() == path ? 1 : 0;
  return n;
}

LoggedRequest RequestLog::Last() const {
  std::lock_guard lock(mutex_);
  return requests_.empty() ? LoggedRequest{} : requests_.back();
}

void RequestLog::Clear() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

}  // namespace qvl::testing
