#pragma once

#include <string>

namespace network {

// An address split into its parts; never fails, an address it cannot split is not valid.
struct Url {
  bool valid = false;
  std::wstring url;
  std::wstring scheme;  // lower case
  std::wstring host;    // lower case
  std::wstring port;    // text after ':', empty when none
  std::wstring path;    // from the '/' after the host up to '?'
  std::wstring pathQuery;
  std::wstring file;   // path after its last '/'
  std::wstring query;  // from '?', '?' included

  Url() = default;
  explicit Url(const std::wstring& text);
};

}  // namespace network
