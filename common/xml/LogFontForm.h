#pragma once

#include "platform/types/WinTypes.h"
#include "common/xml/XmlParser.h"

namespace sl {

// A LOGFONT stored field by field, with its height also as `point` at the screen resolution.
void WriteLogFont(const XmlParser& element, const qvl::LOGFONTW& font);
// All or nothing: when `point` is present it gives the height (lfHeight is not read); any other
// field absent or malformed (a byte above 255 included) leaves the font exactly as it was.
// False in that case.
bool ReadLogFont(const XmlParser& element, qvl::LOGFONTW& font);

}  // namespace sl
