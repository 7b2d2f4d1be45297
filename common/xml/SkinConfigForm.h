#pragma once

#include "board/engine/SkinConfig.h"
#include "common/xml/XmlParser.h"

namespace sl {

// The skin element: `skin`, then `font`, the seven `color.*` colours, `name`, the three colour
// triples, `number` and `id` with their colours. Absent values keep the record's.
void LoadSkinConfig(const XmlParser& element, SkinConfig& skin);
void SaveSkinConfig(const XmlParser& element, const SkinConfig& skin);

}  // namespace sl
