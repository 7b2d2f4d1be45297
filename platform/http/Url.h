#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qvl::http {

// An absolute http or https URL split into its parts (libcurl's parser, so it agrees with the
// transfer itself).
struct Url {
  std::string scheme;  // "http" or "https", lower case
  std::string host;    // without brackets for IPv6 literals
  int port = 0;        // the default port of the scheme when the URL names none
  std::string path;    // path and query, "/" at least; never the fragment

  static std::optional<Url> Parse(std::string_view text);
};

}  // namespace qvl::http
