#pragma once

// The `column` elements of Visual.xml: a column format with its lines and their three parts.

#include "recorder/channels/ColumnFormatList.h"
#include "recorder/settings/SettingsXml.h"

namespace qvl::settings {

// Appends one column per `column` child of `node`, in document order; a null node adds nothing.
void ReadColumnNodes(const SettingsTree* node, ColumnFormatList& columns);
// Appends one `column` element per column, each copied out under the list's lock.
void WriteColumnNodes(SettingsTree* node, const ColumnFormatList& columns);

// A comma-separated triple; anything but exactly three numbers gives `fallback`.
std::array<int, 3> ReadIntTriple(const SettingsTree* node, const wchar_t* key,
                                 const std::array<int, 3>& fallback);

}  // namespace qvl::settings
