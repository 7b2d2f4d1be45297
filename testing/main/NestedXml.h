#pragma once

#include <cstddef>
#include <string>

namespace qvl::testing {

// Text that opens an element levels times inside itself around inner and closes them again, as a
// hostile reply or file nests it (a few KB are enough to overflow a recursive reader's stack).
inline std::string NestedXml(std::size_t levels, const std::string& inner = {}) {
  std::string text;
  text.reserve(levels * 7 + inner.size());
  for (std::size_t i = 0; i < levels; ++i) text += "<a>";
  text += inner;
  for (std::size_t i = 0; i < levels; ++i) text += "</a>";
  return text;
}

}  // namespace qvl::testing
