/*
 * Looks up headers regardless of case, the first of several winning, and cuts the query off a
 * target: "/a?b=1" gives "/a".
 */
#include "testing/http/LoggedRequest.h"

#include <strings.h>

namespace qvl::testing {

std::optional<std::string> LoggedRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0) {
      return value;
    }
  }
  return std::nullopt;
}

std::string LoggedRequest::Path() const { return target.substr(0, target.find('?')); }

}  // namespace qvl::testing
