#pragma once

// The six built-in column formats of the channel list. Each maker replaces the whole content of
// the list it is given; the caller names the template and checks it.

#include <string>
#include <vector>

#include "recorder/channels/ColumnFormatList.h"

namespace qvl::settings {

void MakeTemplateOneLine(ColumnFormatList& list);
void MakeTemplateOneLineSimple(ColumnFormatList& list);
void MakeTemplateOneLineCompact(ColumnFormatList& list);
void MakeTemplateTwoLines(ColumnFormatList& list);
void MakeTemplateTwoLinesFilter(ColumnFormatList& list);
void MakeTemplateTwoLinesSimple(ColumnFormatList& list);

struct DefaultTemplate {
  const wchar_t* name;
  void (*make)(ColumnFormatList&);
};
// The six presets in the order the template list receives them.
const std::vector<DefaultTemplate>& DefaultTemplates();

}  // namespace qvl::settings
