#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qvl::testing {

// A file of the source tree (ctest gives its root in QVL_SOURCE_DIR), such as a fixture or the
// fuzz seed that showed a fault.
inline std::filesystem::path SourceTreePath(const std::string& relative) {
  const char* root = std::getenv("QVL_SOURCE_DIR");
  return std::filesystem::path(root ? root : ".") / relative;
}

}  // namespace qvl::testing
