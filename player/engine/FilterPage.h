#pragma once

#include <string>
#include <utility>
#include <vector>

namespace dsp {

// What a filter's property page shows: its name and rows of a label and a value text, read
// from the running filter at the moment the page is asked for.
struct FilterPage {
  std::wstring caption;
  std::vector<std::pair<std::wstring, std::wstring>> rows;
};

}  // namespace dsp
