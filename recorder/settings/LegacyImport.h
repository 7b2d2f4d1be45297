#pragma once

// The older recorder's display templates, read once by RecorderSettings::ImportIniSettings.

#include "recorder/settings/IniFile.h"
#include "recorder/settings/TemplateItem.h"

namespace qvl::settings {

// Reads template `index` of Visual.ini (section Template%02d and its Template%02dFormat%02d
// columns) into `out`, replacing its columns. A template without columns gets the preset
// "一行シンプル".
void ImportIniTemplate(int index, const CIniFile& visual, TemplateItem& out);

}  // namespace qvl::settings
