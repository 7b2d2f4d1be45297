#pragma once

#include <string_view>

namespace utl {

// Orders texts as Explorer does: runs of digits compare by their value ("2" before "10"),
// everything else without regard to case. Negative, 0 or positive.
int CompareLogical(std::wstring_view a, std::wstring_view b);

}  // namespace utl
