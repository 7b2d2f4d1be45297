#pragma once

#include <vector>

#include "platform/ui/MenuTable.h"

// The pattern editors' menu bar: a reference card of the regular-expression syntax. Its items
// have no commands; choosing one does nothing.
const std::vector<qvl::ui::MenuItemSpec>& RegexReferenceMenu();
