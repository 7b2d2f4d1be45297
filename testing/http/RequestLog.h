#pragma once

#include <cstddef>
#include <mutex>
#include <string_view>
#include <vector>

#include "testing/http/LoggedRequest.h"

namespace qvl::testing {

// Thread-safe record of every request a test server received, in arrival order.
class RequestLog {
public:
  void Add(LoggedRequest request);
  std::vector<LoggedRequest> All() const;
  std::size_t Count() const;
  std::size_t CountPath(std::string_view path) const;
  LoggedRequest Last() const;  // empty when nothing arrived
  void Clear();

private:
  mutable std::mutex mutex_;
  std::vector<LoggedRequest> requests_;
};

}  // namespace qvl::testing
