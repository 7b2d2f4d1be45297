#pragma once

namespace qvl::text {

// Sets the process-wide C and C++ locales to C.UTF-8. Every program and test main calls it
// first: Boost.Regex icase and \w only work beyond ASCII under a UTF-8 global locale.
void InitGlobalLocale();

}  // namespace qvl::text
