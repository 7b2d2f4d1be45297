#pragma once

#include <string>
#include <string_view>

namespace qvl::testing {

// gzip-compresses data, as a server does for "Content-Encoding: gzip".
std::string GzipData(std::string_view data);

}  // namespace qvl::testing
