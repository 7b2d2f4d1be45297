#pragma once

#include <string>

#include "common/xml/ClassId.h"

namespace sl {

// One preferred-decoder choice: the filter's friendly name and class identifier.
struct FilterEntry {
  bool enable = false;
  std::wstring name;
  ClassId id;

  friend bool operator==(const FilterEntry&, const FilterEntry&) = default;
};

}  // namespace sl
