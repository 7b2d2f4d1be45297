#pragma once

#include <string>

#include "platform/types/WinTypes.h"

namespace sl {

// lfFaceName as wide text, up to its terminating zero.
std::wstring GetFaceName(const qvl::LOGFONTW& font);
// Stores at most 31 UTF-16 units and the terminating zero; a longer name is cut (never inside a
// surrogate pair).
void SetFaceName(qvl::LOGFONTW& font, const std::wstring& name);

}  // namespace sl
