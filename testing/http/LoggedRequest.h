#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qvl::testing {

// One request as a test server received it.
struct LoggedRequest {
  std::string method;
  std::string target;  // path and query as sent (absolute URL when sent to a proxy)
  std::string version;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  std::optional<std::string> Header(std::string_view name) const;
  std::string Path() const;  // target without the query
};

}  // namespace qvl::testing
