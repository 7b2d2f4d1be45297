#pragma once

#include <string>

#include "recorder/channels/ColumnFormatList.h"

// One display template: a named column format the tool bar's template menu offers.
struct TemplateItem {
  int check = 0;
  std::wstring name;
  ColumnFormatList columns;  // copied deeply, each copy with locks of its own
};
