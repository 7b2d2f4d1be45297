#pragma once

#include <vector>

#include "board/engine/ReplaceElement.h"
#include "common/xml/XmlParser.h"

namespace sl {

// One `item` per rule: enable, desc, regex, format, icase.
void WriteReplaceRules(const XmlParser& list, const std::vector<utl::ReplaceElement>& rules);
// An absent list element keeps the vector; a present one replaces it with its items.
void ReadReplaceRules(const XmlParser& list, std::vector<utl::ReplaceElement>& rules);
// A rule from one item; what is missing stays at the defaults (enabled, case-sensitive, empty).
utl::ReplaceElement ReadReplaceRule(const XmlParser& item);

}  // namespace sl
