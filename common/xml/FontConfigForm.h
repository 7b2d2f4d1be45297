#pragma once

#include "common/boardconfig/FontConfig.h"
#include "platform/types/WinTypes.h"

namespace sl {

// The LOGFONT of a face and point size on the screen.
qvl::LOGFONTW ToLogFont(const FontConfig& font);
// The face and the point size at the screen's resolution, always positive.
FontConfig FromLogFont(const qvl::LOGFONTW& font);

}  // namespace sl
